// Writing the programs the prerequisites carry (format/prerequisite_layout.h):
// the downloader and each carried installer as compressed items, then the
// table that addresses them with each download's SHA-256.
#include "project/resources.h"

#include "format/package_layout.h"
#include "format/prerequisite_layout.h"
#include "project/files.h"
#include "project/project.h"
#include "write/package_image.h"

namespace {

const int kProgramLevel = 9;

// Compresses and appends the file at `path`; its place goes to `out`.
bool AppendProgram(PackageWriter& w, const std::string& path, CarriedPlace& out, std::string& error) {
    if (path.empty()) return true;
    Bytes data;
    if (!ReadWholeFile(path, data) || data.empty()) {
        error = path + ": cannot read the program";
        return false;
    }
    Bytes item = CompressMember(data, kProgramLevel, true);
    out.offset = w.AppendPart(item);
    out.size = (uint32_t)item.size();
    return true;
}

}  // namespace

Bytes PrerequisiteTableBytes(CarriedPlace downloader, const std::vector<CarriedPlace>& installers,
                             const std::vector<PrerequisiteCarry>& carry) {
    Bytes b;
    PutU32BE(b, downloader.offset);
    PutU32BE(b, downloader.size);
    for (size_t i = 0; i < installers.size(); i++) {
        PutU32BE(b, installers[i].offset);
        PutU32BE(b, installers[i].size);
        for (size_t k = 0; k < 32; k++) b.push_back(i < carry.size() && carry[i].sha256.size() == 32 ? carry[i].sha256[k] : 0);
    }
    return b;
}

bool AppendPrerequisitePrograms(PackageWriter& w, const Project& project, std::string& error) {
    const std::vector<PrerequisiteCarry>& carry = project.resources.prerequisites;
    if (carry.empty()) return true;
    if (carry.size() > layout::prereq::kMaxEntries) {
        error = project.path + ": more than 1000 [[prerequisite]] entries";
        return false;
    }
    CarriedPlace downloader;
    // The downloader goes along only when a record downloads.
    bool downloads = false;
    for (const PrerequisiteModel& p : project.toc.prerequisites) downloads = downloads || p.delivery == 1;
    if (downloads && !AppendProgram(w, project.resources.downloader, downloader, error)) return false;
    std::vector<CarriedPlace> installers(carry.size());
    for (size_t i = 0; i < carry.size(); i++)
        if (!AppendProgram(w, carry[i].file, installers[i], error)) return false;
    w.SetWord(layout::hdr::kPrereqItemCount, (uint32_t)carry.size());
    w.SetWord(layout::hdr::kPrereqItemOffset, w.AppendPart(PrerequisiteTableBytes(downloader, installers, carry)));
    return true;
}
