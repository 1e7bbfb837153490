/*
 * Reports on a built setup: an uninstall log if the file carries one, otherwise the package
 * header's length and a fixed table of its words. LocatePackageIn must succeed first, because the
 * listing reads the header from the shared g_Setup.
 */
#include "inspect.h"

#include "inspect_log.h"

#include "format/package_layout.h"
#include "foundation/setup_state.h"
#include "package/locator.h"

namespace {

struct HeaderField {
    uint32_t offset;
    const char* name;
};

// The header words worth showing, in header order.
const HeaderField kHeaderFields[] = {
    {layout::hdr::kTocOffset, "toc offset"},
    {layout::hdr::kTocLength, "toc length"},
    {layout::hdr::kLanguageCount, "language sets"},
    {layout::hdr::kLanguageOffset, "language offset"},
    {layout::hdr::kUninstallerSize, "uninstaller size"},
    {layout::hdr::kFileCount, "file entries"},
    {layout::hdr::kFileOffset, "file stream offset"},
    {layout::hdr::kSelfOffset, "header offset"},
};

}  // namespace

bool InspectSetup(const char* path, FILE* out) {
    // An uninstaller carries a log instead of a package.
    InspectLogResult log = InspectUninstallLog(path, out);
    // Only kNoLogHere goes on to the package search; any other result ends here and counts as
    // success only for kLogShown.
    if (log != kNoLogHere) return log == kLogShown;
    uint8_t silent = g_Setup.Silent;
    g_Setup.Silent = 0;  // locator messages go to standard error
    int32_t r = LocatePackageIn(path);
    // Restored before the result is checked, so the failure return keeps the caller's setting too.
    g_Setup.Silent = silent;
    if (r != 1) {
        std::fprintf(stderr, "zelvan-build: %s: no package found (locator result %d)\n", path, r);
        return false;
    }
    const ByteString& h = g_Setup.PackageHeader;
    std::fprintf(out, "package header: %u bytes\n", h.Length);
    for (const HeaderField& f : kHeaderFields)
        std::fprintf(out, "  %-20s %u\n", f.name, h.ReadU32BE(f.offset));
    return true;
}
