// The required space and the progress totals of the two installation types
// (header words 200 to 228): the bytes of the files each type installs.
// Slideshow images (A) and music (B) are 0 until the builder stores them.
#include "os/os_files.h"
#include "project/files.h"
#include "write/package_image.h"
#include "format/package_layout.h"

void WriteSelectionTotals(PackageWriter& w, const std::vector<ResolvedFile>& files) {
    namespace hdr = layout::hdr;
    uint64_t minimal = 0, typical = 0;
    for (const ResolvedFile& f : files) {
        PathInfo st;
        uint64_t size = PathStat(f.sourcePath, st) ? st.size : 0;
        if (f.spec->installTypes & 1) minimal += size;
        if (f.spec->installTypes & 2) typical += size;
    }
    // The words are 32-bit: a larger selection is written as the largest value.
    auto word = [](uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)v; };
    w.SetWord(hdr::kSpaceMinimal, word(minimal));
    w.SetWord(hdr::kSpaceTypical, word(typical));
    w.SetWord(hdr::kProgressMinimalC, word(minimal));
    w.SetWord(hdr::kProgressTypicalC, word(typical));
}
