#include "pe/build_options.h"

#include <cstring>

#include "format/package_layout.h"

uint32_t ExecutableSettings::BuildFlags() const {
    return deploymentExitCodes ? layout::buildopts::kDeploymentExitCodes : 0u;
}

int64_t FindBuildOptionSlot(const std::vector<uint8_t>& image) {
    const uint32_t n = layout::buildopts::kMarkerSize;
    int64_t found = -1;
    if (image.size() < layout::buildopts::kSlotSize) return -1;
    for (size_t i = 0; i + layout::buildopts::kSlotSize <= image.size(); i++) {
        if (image[i] != 'Z' || std::memcmp(&image[i], layout::buildopts::kMarker, n) != 0) continue;
        if (found >= 0) return -2;
        found = (int64_t)i;
    }
    return found;
}

static uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

bool PeChecksum(const std::vector<uint8_t>& image, uint32_t& fieldOffset, uint32_t& sum) {
    if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z') return false;
    uint32_t pe = LE32(image, layout::kDosPeOffsetField);
    // The checksum field: PE signature, COFF header, then 64 bytes into the
    // optional header.
    if (pe > image.size() || image.size() - pe < 4 + 20 + 68) return false;
    if (std::memcmp(&image[pe], "PE\0\0", 4) != 0) return false;
    fieldOffset = pe + 4 + 20 + 64;
    uint64_t s = 0;
    for (size_t i = 0; i < image.size(); i += 2) {
        if (i >= fieldOffset && i < fieldOffset + 4) continue;
        uint32_t word = image[i] | (i + 1 < image.size() ? (uint32_t)image[i + 1] << 8 : 0u);
        s += word;
        s = (s & 0xFFFF) + (s >> 16);
    }
    s = (s & 0xFFFF) + (s >> 16);
    sum = (uint32_t)(s & 0xFFFF) + (uint32_t)image.size();
    return true;
}

bool SetBuildOptions(std::vector<uint8_t>& image, uint32_t flags, const std::string& what, std::string& error) {
    int64_t at = FindBuildOptionSlot(image);
    if (at < 0) {
        if (flags == 0) return true;
        error = what + (at == -1 ? ": has no build-options slot (a runtime of this version is needed for "
                                   "deployment_exit_codes)"
                                 : ": holds the build-options marker more than once");
        return false;
    }
    size_t f = (size_t)at + layout::buildopts::kMarkerSize;
    for (int i = 0; i < 4; i++) image[f + i] = (uint8_t)(flags >> (8 * i));
    uint32_t field = 0, sum = 0;
    if (PeChecksum(image, field, sum) && LE32(image, field) != 0)
        for (int i = 0; i < 4; i++) image[field + i] = (uint8_t)(sum >> (8 * i));
    return true;
}

int64_t ReadBuildOptions(const std::vector<uint8_t>& image) {
    int64_t at = FindBuildOptionSlot(image);
    if (at < 0) return -1;
    return LE32(image, (size_t)at + layout::buildopts::kMarkerSize);
}
