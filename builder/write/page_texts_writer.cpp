// The license and readme text tables (page_texts_writer.h).
#include "write/page_texts_writer.h"

#include "format/package_layout.h"
#include "project/project.h"

// An entry with language 1033 and the bytes "Hi" becomes 00 00 04 09, 00 00 00 02, 48 69. There is
// no terminator or padding, so a reader finds the next entry only through the length.
Bytes PageTextTableBytes(const PageTextModel& text) {
    Bytes b;
    for (const PageTextEntry& e : text.entries) {
        PutU32BE(b, e.language);
        PutU32BE(b, (uint32_t)e.bytes.size());
        b.insert(b.end(), e.bytes.begin(), e.bytes.end());
    }
    return b;
}

void AppendPageTexts(PackageWriter& w, const Project& project) {
    namespace hdr = layout::hdr;
    const struct {
        const PageTextModel& text;
        uint32_t present, offset, count;
    } texts[] = {
        {project.license, hdr::kLicensePresent, hdr::kLicenseOffset, hdr::kLicenseVariants},
        {project.readme, hdr::kReadmePresent, hdr::kReadmeOffset, hdr::kReadmeVariants},
    };
    for (const auto& t : texts) {
        // A text that is given but has no entries is treated like one not given: nothing is
        // appended and its three words stay untouched.
        if (!t.text.given || t.text.entries.empty()) continue;
        w.SetWord(t.present, 1);
        w.SetWord(t.offset, w.AppendPart(PageTextTableBytes(t.text)));
        w.SetWord(t.count, (uint32_t)t.text.entries.size());
    }
}
