// The version resource of a PE file, read on the build machine.
#pragma once

#include <cstdint>
#include <vector>

struct PeVersion {
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint32_t translation = 0;  // first language/code-page pair: language in the low 16 bits
};

// False when `image` is no PE file or has no version resource.
bool ReadPeVersion(const std::vector<uint8_t>& image, PeVersion& out);
