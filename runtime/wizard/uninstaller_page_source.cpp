// Gathering the uninstaller's page from the package's type-14 page record.
#include "wizard/uninstaller_page_source.h"

#include <new>

#include "format/resource_layout.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "package/package_images.h"
#include "package/resource_records.h"
#include "wizard/template.h"

namespace {

const uint32_t kButtonBitmap = 0x80;     // BS_BITMAP
const uint32_t kButtonOwnerDraw = 0x0B;  // BS_OWNERDRAW

// The whole file at `path` into `out`; false when it cannot be opened or is
// read short (or has no bytes).
bool ReadWholeFile(const char* path, ByteString& out) {
    FileHandle f = FileOpenRead(path);
    if (!f) return false;
    uint32_t size = FileSize(f);
    // The nothrow form turns a failed allocation into a null pointer, which skips the loop and
    // ends as an ordinary false.
    uint8_t* bytes = size ? new (std::nothrow) uint8_t[size] : nullptr;
    uint32_t got = 0;
    // One read may return fewer bytes than asked for, so reading goes on until the size is
    // reached. An error or an early end stops the loop and leaves `got` short.
    while (bytes && got < size) {
        int32_t n = FileRead(f, bytes + got, size - got);
        if (n <= 0) break;
        got += (uint32_t)n;
    }
    FileClose(f);
    bool ok = bytes && got == size;
    // `out` is written only after a full read; on failure it keeps what it had.
    if (ok) out.AssignBytes(bytes, size);
    delete[] bytes;
    return ok;
}

}  // namespace

bool ControlShowsImage(uint32_t kind, uint32_t subtype, uint32_t style) {
    if (kind == kKindStatic) return subtype == kStaticIcon || subtype == kStaticBitmap;
    // Owner-draw is a value of several bits, so all of them must match: a style of 0x03 shares
    // bits with 0x0B but is not owner-drawn.
    if (kind == kKindButton) return (style & kButtonBitmap) || (style & kButtonOwnerDraw) == kButtonOwnerDraw;
    return false;
}

bool CollectPackageUninstallerPage(UninstallerPageParts& parts) {
    SetupState& s = g_Setup;
    int32_t index = FindTemplateOfType(s.Res.Pages, layout::res::kUninstallerPageType);
    if (index < 0) return false;
    const PageRecord* record = (const PageRecord*)s.Res.Pages.At(index);
    PageTemplate page;
    // Parsed without preparation, only to check the template and list its controls. This comes
    // before the first write to `parts`, so a false return leaves them unchanged.
    if (ParseTemplate(record->Template, page, nullptr) != kTemplateOk) return false;
    parts.languageId = s.LanguageId;
    for (uint32_t i = 0; i < ulog::kPageTextCount; i++) parts.texts[i] = s.MessageTable[ulog::kPageTextMessages[i]];
    // The stored bytes are kept, not the parsed form, so the language sections and special colours
    // are still in them.
    parts.pageTemplate = record->Template;
    for (int32_t i = 0; i < page.Controls.Count; i++) {
        const TemplateControl* c = page.Control(i);
        if (!ControlShowsImage(c->Kind, c->Subtype, c->Style)) continue;
        const ByteString* path = FindImageFile((uint32_t)c->ImageId);
        ByteString data;
        // A missing or unreadable image skips just this control, and the page is still collected.
        if (path && ReadWholeFile(((ByteString*)path)->CStr(), data)) parts.AddImage((uint32_t)c->ImageId, data);
    }
    return true;
}
