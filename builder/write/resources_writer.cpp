// Writing the resources of [resources] into the package
// (format/resource_layout.h) and setting their header words.
#include "project/resources.h"

#include "project/files.h"
#include "format/package_layout.h"
#include "format/resource_layout.h"
#include "write/package_image.h"
#include "project/project.h"
#include "write/dialog_writer.h"

namespace {

namespace hdr = layout::hdr;
namespace rl = layout::res;

const int kResourceLevel = 9;  // resources are small: always the best zlib level

struct Writer {
    PackageWriter& w;
    const Project& p;
    std::string& error;

    bool Read(const std::string& path, Bytes& out) {
        if (ReadWholeFile(path, out) && !out.empty()) return true;
        error = path + ": cannot read the resource";
        return false;
    }
    Bytes Compress(const Bytes& data) { return CompressMember(data, kResourceLevel, true); }

    // A compressed item with its present, offset and size words.
    bool Library(const std::string& path, uint32_t present, uint32_t offsetWord) {
        if (path.empty()) return true;
        Bytes data;
        if (!Read(path, data)) return false;
        Bytes item = Compress(data);
        w.SetWord(present, 1);
        w.SetWord(offsetWord, w.AppendPart(item));
        w.SetWord(offsetWord + 4, (uint32_t)item.size());
        return true;
    }

    bool Uninstaller() {
        if (p.resources.uninstaller.empty()) return true;
        Bytes data;
        if (!Read(p.resources.uninstaller, data)) return false;
        Bytes item = Compress(data);
        w.SetWord(hdr::kUninstallerOffset, w.AppendPart(item));
        w.SetWord(hdr::kUninstallerSize, (uint32_t)item.size());
        return true;
    }

    bool Music() {
        if (p.resources.music.empty()) return true;
        Bytes data;
        if (!Read(p.resources.music, data)) return false;
        w.SetWord(hdr::kMusicPresent, 1);
        w.SetWord(hdr::kMusicOffset, w.AppendPart(data));
        w.SetWord(hdr::kMusicSize, (uint32_t)data.size());
        return true;
    }

    // The three storages of the background picture. A plain bitmap is
    // addressed by words 132 (offset) and 136 (size), and the runtime first
    // tests the two bytes at the offset in word 136 for a JPEG signature:
    // here that offset is the bitmap's size. When the bytes there happen to
    // be FF D8 the bitmap would be taken for a JPEG, so it gets one zero
    // byte of padding (bitmap readers ignore what follows the pixels) until
    // they are not.
    bool Background() {
        const ResourcesModel& r = p.resources;
        if (r.background.empty()) return true;
        // A bitmap was read and rewritten with the project; a JPEG is taken
        // as it is.
        Bytes data = r.backgroundBitmap;
        bool jpeg = data.empty();
        if (jpeg && !Read(r.background, data)) return false;
        w.SetWord(rl::kPicturePresent, 1);
        if (jpeg) {
            w.SetWord(rl::kPictureKind, 0);
            w.SetWord(rl::kPictureOffset, w.AppendPart(data));
            w.SetWord(rl::kPictureSize, (uint32_t)data.size());
        } else if (!r.backgroundPlain) {
            Bytes item = Compress(data);
            w.SetWord(rl::kPictureKind, rl::kPictureCompressedBitmap);
            w.SetWord(rl::kPictureOffset, w.AppendPart(item));
            w.SetWord(rl::kPictureSize, (uint32_t)item.size());
        } else {
            uint32_t at = w.Offset();
            auto LooksLikeJpeg = [&](uint64_t size) {
                // The bytes at offset `size` of the finished file: inside the
                // image so far, or inside the bitmap itself.
                auto byteAt = [&](uint64_t o) -> int {
                    if (o < w.Size()) return w.sink.ByteAt(o);
                    if (o - at < size) return o - at < data.size() ? data[o - at] : 0;
                    return -1;  // after the bitmap: not yet known, never FF D8 from us
                };
                return byteAt(size) == 0xFF && byteAt(size + 1) == 0xD8;
            };
            while (LooksLikeJpeg(data.size())) data.push_back(0);
            w.SetWord(rl::kPictureKind, w.AppendPart(data));
            w.SetWord(rl::kPictureOffset, (uint32_t)data.size());
        }
        return true;
    }

    bool Pages() {
        const auto& pages = p.wizard.pages;
        if (pages.empty()) return true;
        Bytes all;
        for (const PageModel& m : pages) {
            Bytes one = PageRecordBytes(PageTemplateBytes(m), m.type, m.showOnce, m.condition);
            all.insert(all.end(), one.begin(), one.end());
        }
        w.SetWord(hdr::kPageCount, (uint32_t)pages.size());
        w.SetWord(hdr::kPageOffset, w.AppendPart(all));
        return true;
    }

    // The wizard image (template image id -1): one compressed item.
    void WizardImage() {
        const Bytes& bitmap = p.wizard.bitmap;
        if (bitmap.empty()) return;
        Bytes item = Compress(bitmap);
        w.SetWord(hdr::kWizardImageOffset, w.AppendPart(item));
        w.SetWord(hdr::kWizardImageSize, (uint32_t)item.size());
    }

    void Substitutions() {
        const auto& words = p.resources.substitutions;
        if (words.empty()) return;
        Bytes b;
        for (uint32_t v : words) PutU32LE(b, v);
        w.SetWord(hdr::kSubstitutionWords, (uint32_t)words.size());
        w.SetWord(hdr::kSubstitutionOffset, w.AppendPart(b));
    }

    bool Bitmaps() {
        const auto& list = p.resources.bitmaps;
        if (list.empty()) return true;
        Bytes all;
        for (const BitmapModel& m : list) {
            Bytes item = Compress(m.data);
            PutU32BE(all, m.id);
            PutU32BE(all, (uint32_t)item.size());
            all.insert(all.end(), item.begin(), item.end());
        }
        w.SetWord(hdr::kBitmapCount, (uint32_t)list.size());
        w.SetWord(hdr::kBitmapOffset, w.AppendPart(all));
        return true;
    }

    bool Fonts() {
        const auto& list = p.resources.fonts;
        if (list.empty()) return true;
        Bytes all;
        for (const std::string& f : list) {
            Bytes data;
            if (!Read(f, data)) return false;
            Bytes item = Compress(data);
            PutU32BE(all, (uint32_t)item.size());
            all.insert(all.end(), item.begin(), item.end());
        }
        w.SetWord(hdr::kFontCount, (uint32_t)list.size());
        w.SetWord(hdr::kFontOffset, w.AppendPart(all));
        return true;
    }

    void Slideshow() {
        const auto& names = p.resources.slideshow;
        if (names.empty()) return;
        Bytes b;
        for (const std::string& n : names) {
            PutU32BE(b, (uint32_t)n.size());
            b.insert(b.end(), n.begin(), n.end());
        }
        w.SetWord(hdr::kSlideshowCount, (uint32_t)names.size());
        w.SetWord(hdr::kSlideshowOffset, w.AppendPart(b));
    }
};

}  // namespace

Bytes PageRecordBytes(const Bytes& tpl, uint32_t type, bool showOnce, const MaybeCondition& condition) {
    Bytes b;
    PutU32BE(b, (uint32_t)tpl.size());
    b.insert(b.end(), tpl.begin(), tpl.end());
    PutU32BE(b, type);
    PutU32BE(b, showOnce ? 1 : 0);
    Bytes c;
    if (condition) {
        PutU32BE(c, condition->flags);
        PutU32BE(c, (uint32_t)condition->comparisons.size());
        for (const ComparisonModel& k : condition->comparisons) {
            c.insert(c.end(), k.left.begin(), k.left.end());
            c.push_back(0);
            PutU32BE(c, k.op);
            c.insert(c.end(), k.right.begin(), k.right.end());
            c.push_back(0);
        }
    }
    PutU32BE(b, (uint32_t)c.size());
    b.insert(b.end(), c.begin(), c.end());
    return b;
}

bool AppendResources(PackageWriter& w, const Project& project, const std::string& imageLibrary,
                     const std::string& musicLibrary, std::string& error) {
    Writer r{w, project, error};
    r.WizardImage();
    r.Substitutions();
    r.Slideshow();
    return r.Pages() && r.Bitmaps() && r.Fonts() && r.Library(imageLibrary, hdr::kImageLibPresent, hdr::kImageLibOffset) &&
           r.Library(musicLibrary, hdr::kMusicLibPresent, hdr::kMusicLibOffset) &&
           r.Library(project.resources.plugin, hdr::kPluginPresent, hdr::kPluginOffset) && r.Music() &&
           r.Background() && r.Uninstaller();
}
