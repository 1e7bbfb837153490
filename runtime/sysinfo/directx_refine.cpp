// The file-version refinement of the DirectX detection (portable).
#include "sysinfo/directx.h"

namespace {

struct Threshold {
    uint32_t major;
    uint64_t least;
};

// True when the version's major part matches a row and the version reaches it.
bool Reaches(uint64_t version, const Threshold (&rows)[2]) {
    uint32_t major = static_cast<uint32_t>(version >> 48);
    for (const Threshold& t : rows)
        if (major == t.major && version >= t.least) return true;
    return false;
}

const Threshold kD3d8[2] = {{4, FileVersion64(4, 8, 1, 881)}, {5, FileVersion64(5, 1, 2600, 881)}};
const Threshold kDpnet[2] = {{4, FileVersion64(4, 9, 0, 134)}, {5, FileVersion64(5, 2, 3677, 134)}};

}  // namespace

uint32_t RefineDirectX8(uint32_t start, uint64_t d3d8, uint64_t dpnet, bool hasD3d9) {
    uint32_t v = start;
    if (Reaches(d3d8, kD3d8)) v = MakeDirectXVersion(8, 1);
    if (Reaches(dpnet, kDpnet)) v = MakeDirectXVersion(8, 2);
    if (hasD3d9) v = MakeDirectXVersion(9, 0);
    return v;
}
