/*
 * Packs the uninstaller's page into a block of big-endian, length-prefixed sections and unpacks
 * such a block again. For writing, the installed collector fills an UninstallerPageParts, which is
 * then serialised; while no collector is set, nothing is written. For reading, PageBlockLength
 * measures the block at the front of a body and ParseUninstallerPageBlock checks and splits it.
 */
#include "uninstall/uninstaller_page.h"

#include "foundation/state/setup_state.h"

using namespace ulog;

UninstallerPageParts::~UninstallerPageParts() {
    // The array holds plain pointers, so the images must be deleted here before the list is
    // emptied.
    for (int32_t i = 0; i < images.Count; i++) delete (PageImage*)images.At(i);
    images.Clear();
}

// The first image with an id wins; a later one with the same id is dropped even if its data
// differs.
int32_t UninstallerPageParts::AddImage(uint32_t id, const ByteString& data) {
    for (int32_t i = 0; i < images.Count; i++)
        if (((PageImage*)images.At(i))->id == id) return 0;
    PageImage* p = new PageImage;
    p->id = id;
    p->data = data;
    images.Insert(p, -1);
    return 1;
}

void AppendUninstallerPageBlock(ByteString& out, const UninstallerPageParts& parts) {
    ByteString texts;
    texts.AppendU32BE(parts.languageId);
    texts.AppendU32BE(kPageTextCount);
    for (uint32_t i = 0; i < kPageTextCount; i++) {
        // The index is stored with the text because the parser places texts by index, not by their
        // order.
        texts.AppendU32BE(i);
        texts.AppendU32BE(parts.texts[i].Length);
        texts.Append(parts.texts[i]);
    }
    ByteString images;
    images.AppendU32BE((uint32_t)parts.images.Count);
    for (int32_t i = 0; i < parts.images.Count; i++) {
        const PageImage* p = (const PageImage*)parts.images.At(i);
        images.AppendU32BE(p->data.Length);
        images.AppendU32BE(p->id);
        images.Append(p->data);
    }
    // imagesSize counts the image records plus the 4-byte image count.
    uint32_t total = 4 + texts.Length + 4 + parts.pageTemplate.Length + 4 + images.Length;
    out.AppendByte(kPageMagic0);
    out.AppendByte(kPageMagic1);
    out.AppendU32BE(total);
    out.AppendU32BE(texts.Length);
    out.Append(texts);
    out.AppendU32BE(parts.pageTemplate.Length);
    out.Append(parts.pageTemplate);
    out.AppendU32BE(images.Length);
    out.Append(images);
}

uint32_t PageBlockLength(const ByteString& body) {
    if (body.Length == 0 || body.Data[0] != kPageMagic0) return 0;
    if (body.Length < kPageFixedLength) return kNotFound;
    uint32_t total = body.ReadU32BE(kPageTotalOffset);
    // The length check above keeps this subtraction from wrapping; adding to the total instead
    // could overflow on a damaged value.
    if (total > body.Length - kPageFixedLength) return kNotFound;
    return total + kPageFixedLength;
}

namespace {

// A bounded cursor over the block.
struct Cursor {
    const ByteString& b;
    uint32_t pos;
    uint32_t end;
    bool ok = true;

    uint32_t U32() {
        if (!ok || end - pos < 4) return ok = false, 0;
        uint32_t v = b.ReadU32BE(pos);
        pos += 4;
        return v;
    }
    void Bytes(ByteString& out, uint32_t n) {
        if (!ok || end - pos < n) {
            ok = false;
            return;
        }
        out.AssignBytes(b.Data + pos, n);
        pos += n;
    }
};

}  // namespace

// On -1, `parts` may already hold some of the fields.
int32_t ParseUninstallerPageBlock(const ByteString& block, UninstallerPageParts& parts) {
    if (block.Length < kPageFixedLength || block.Data[0] != kPageMagic0 || block.Data[1] != kPageMagic1)
        return -1;
    if (block.ReadU32BE(kPageTotalOffset) != block.Length - kPageFixedLength) return -1;
    Cursor c{block, kPageFixedLength, block.Length};
    uint32_t textsSize = c.U32();
    if (!c.ok || textsSize > c.end - c.pos) return -1;
    uint32_t textsEnd = c.pos + textsSize;
    parts.languageId = c.U32();
    uint32_t count = c.U32();
    // A damaged count cannot keep this running: the first read past the end clears ok.
    for (uint32_t i = 0; c.ok && i < count; i++) {
        uint32_t index = c.U32();
        uint32_t n = c.U32();
        ByteString text;
        c.Bytes(text, n);
        // A text with an unknown index is read past and ignored.
        if (c.ok && index < kPageTextCount) parts.texts[index] = text;
    }
    if (!c.ok || c.pos != textsEnd) return -1;
    c.Bytes(parts.pageTemplate, c.U32());
    uint32_t imagesSize = c.U32();
    if (!c.ok || imagesSize < 4 || imagesSize > c.end - c.pos) return -1;
    uint32_t imagesEnd = c.pos + imagesSize;
    uint32_t images = c.U32();
    for (uint32_t i = 0; c.ok && i < images; i++) {
        uint32_t n = c.U32();
        uint32_t id = c.U32();
        ByteString data;
        c.Bytes(data, n);
        if (c.ok) parts.AddImage(id, data);
    }
    // The image records must fill their section exactly, and nothing may follow it.
    if (!c.ok || c.pos != imagesEnd || c.pos != c.end) return -1;
    return 1;
}

namespace {
UninstallerPageCollector g_PageCollector = nullptr;
}

UninstallerPageCollector SetUninstallerPageCollector(UninstallerPageCollector collector) {
    // The old collector is returned so that a caller can put it back later.
    UninstallerPageCollector old = g_PageCollector;
    g_PageCollector = collector;
    return old;
}

bool CollectUninstallerPage(UninstallerPageParts& parts) { return g_PageCollector && g_PageCollector(parts); }

void BuildUninstallerPageBlock(ByteString& out) {
    UninstallerPageParts parts;
    if (CollectUninstallerPage(parts)) AppendUninstallerPageBlock(out, parts);
}
