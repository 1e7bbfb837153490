/*
 * Lists what a package stores besides its files: pages, images, fonts, libraries, music and the
 * uninstaller. PrintResources takes counts, offsets and sizes from the package header in g_Setup,
 * which must be loaded beforehand, and has the runtime's readers fetch the record lists from
 * `path`. A damaged list is marked in the output and turns the result false, but the remaining
 * resources are still printed. For single items only the header's figures are shown; their data is
 * not unpacked.
 */
#include "inspect/inspect_text.h"
#include "inspect/inspect_resources.h"
#include "inspect/inspect_pages.h"

#include <string>

#include "format/package_layout.h"
#include "format/resource_layout.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "package/resource_records.h"
#include "package/toc_records.h"

namespace {

namespace hdr = layout::hdr;

// `at` is a position in the package header, where numbers are stored big-endian.
uint32_t Word(uint32_t at) { return g_Setup.PackageHeader.ReadU32BE(at); }

std::string Quote(const ByteString& s) { return QuoteBytes(s); }

void Item(FILE* out, const char* name, uint32_t present, uint32_t offset, uint32_t size, const char* form) {
    if (!present)
        std::fprintf(out, "  %s: none\n", name);
    else
        std::fprintf(out, "  %s: %s item, %u bytes at %u\n", name, form, size, offset);
}

// Looks for FF D8, the marker a JPEG begins with. A file that does not open, a failed seek or a
// short read counts as no JPEG, and the handle is closed on each path after a successful open.
bool JpegAt(const char* path, uint32_t offset) {
    FileHandle f = FileOpenRead(path);
    if (!f) return false;
    uint8_t b[2] = {0, 0};
    bool jpeg = FileSeek(f, offset) && FileRead(f, b, 2) == 2 && b[0] == 0xFF && b[1] == 0xD8;
    FileClose(f);
    return jpeg;
}

// Indexed by the Kind that ClassifyBackgroundPicture returns, so the order must follow those
// codes.
const char* const kPictureKinds[] = {"none", "JPEG (raw)", "compressed bitmap", "plain bitmap"};

}  // namespace

bool PrintResources(const char* path, FILE* out) {
    bool ok = true;
    std::fprintf(out, "resources:\n");

    PtrArray pages;
    int32_t r = ReadPageRecords(path, (int32_t)Word(hdr::kPageCount), Word(hdr::kPageOffset), pages);
    // The call stands before `&& ok` so that it runs whatever `ok` holds; the other way round, a
    // false `ok` would suppress the output.
    ok = PrintPageRecords(pages, r != kRecordsOk, out) && ok;
    FreePageRecords(pages);
    std::fprintf(out, "  wizard image: %s\n",
                 Word(hdr::kWizardImageSize)
                     ? ("compressed item, " + std::to_string(Word(hdr::kWizardImageSize)) + " bytes at " +
                        std::to_string(Word(hdr::kWizardImageOffset)))
                           .c_str()
                     : "none");

    PtrArray words;
    // The list holds plain numbers in its pointer slots, and the same number may occur in several
    // pairs.
    words.AllowDuplicates = 1;
    r = ReadSubstitutionList(path, (int32_t)Word(hdr::kSubstitutionWords), Word(hdr::kSubstitutionOffset), words);
    std::fprintf(out, "  image substitutions: %d words%s\n", words.Count, r == kRecordsOk ? "" : " (damaged)");
    ok = ok && r == kRecordsOk;
    // Words are taken two at a time as from and to. The i + 1 test keeps an odd last word from
    // being read as half a pair: five words print two lines.
    for (int32_t i = 0; i + 1 < words.Count; i += 2)
        std::fprintf(out, "    %u -> %u\n", (uint32_t)(uintptr_t)words.At(i), (uint32_t)(uintptr_t)words.At(i + 1));

    struct List {
        // count and offset are positions in the header, not the values; Word() fetches those in
        // the loop.
        const char* name;
        uint32_t count, offset;
        bool withId;
    } lists[] = {{"bitmaps", hdr::kBitmapCount, hdr::kBitmapOffset, true},
                 {"setup fonts", hdr::kFontCount, hdr::kFontOffset, false}};
    for (const List& l : lists) {
        StoredItem* items = nullptr;
        int32_t n = (int32_t)Word(l.count);
        r = ReadStoredItems(path, n, Word(l.offset), l.withId, &items);
        std::fprintf(out, "  %s: %d%s\n", l.name, n < 0 ? 0 : n, r == kRecordsOk ? "" : " (damaged)");
        ok = ok && r == kRecordsOk;
        // `items` can still be null after the read, and a negative n runs no pass; neither prints
        // a line.
        for (int32_t i = 0; items && i < n; i++) {
            if (l.withId)
                std::fprintf(out, "    #%d id %u: compressed item, %u bytes at %u\n", i + 1, items[i].Id,
                             items[i].Size, items[i].Offset);
            else
                std::fprintf(out, "    #%d compressed item, %u bytes at %u\n", i + 1, items[i].Size, items[i].Offset);
        }
        delete[] items;
    }

    Item(out, "image library", Word(hdr::kImageLibPresent), Word(hdr::kImageLibOffset), Word(hdr::kImageLibSize),
         "compressed");
    Item(out, "music library", Word(hdr::kMusicLibPresent), Word(hdr::kMusicLibOffset), Word(hdr::kMusicLibSize),
         "compressed");
    Item(out, "plug-in DLL", Word(hdr::kPluginPresent), Word(hdr::kPluginOffset), Word(hdr::kPluginSize),
         "compressed");
    Item(out, "background music", Word(hdr::kMusicPresent), Word(hdr::kMusicOffset), Word(hdr::kMusicSize), "raw");

    // The file is opened for the JPEG test only when the header says there is a picture.
    bool jpeg = Word(layout::res::kPicturePresent) && JpegAt(path, Word(layout::res::kPictureOffset));
    BackgroundPicture pic = ClassifyBackgroundPicture(g_Setup.PackageHeader, jpeg);
    if (pic.Kind == kPictureNone)
        std::fprintf(out, "  background picture: none\n");
    else
        std::fprintf(out, "  background picture: %s, %u bytes at %u\n", kPictureKinds[pic.Kind], pic.Size, pic.Offset);

    ByteString* names = nullptr;
    int32_t got = 0;
    r = ReadSlideshowNames(path, (int32_t)Word(hdr::kSlideshowCount), Word(hdr::kSlideshowOffset), &names, &got);
    std::fprintf(out, "  slideshow pictures: %d%s\n", got, r == kRecordsOk ? "" : " (damaged)");
    ok = ok && r == kRecordsOk;
    // Runs to the number of names actually read, not to the header's count, which can be larger
    // when the list is damaged.
    for (int32_t i = 0; i < got; i++) std::fprintf(out, "    #%d %s\n", i + 1, Quote(names[i]).c_str());
    delete[] names;

    // The uninstaller is tested by its size instead of a separate present word, so a size of zero
    // prints "none".
    Item(out, "uninstaller", Word(hdr::kUninstallerSize), Word(hdr::kUninstallerOffset), Word(hdr::kUninstallerSize),
         "compressed");
    return ok;
}
