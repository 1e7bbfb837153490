// The version resource of a PE file, read on the build machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PeVersion {
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint32_t translation = 0;  // first language/code-page pair: language in the low 16 bits
};

// False when `image` is no PE file or has no version resource.
bool ReadPeVersion(const std::vector<uint8_t>& image, PeVersion& out);

// The same for the file `path` of `size` bytes without reading it whole:
// the headers and the section that holds the resources (at most 16 MiB).
bool ReadPeVersionOfFile(const std::string& path, uint64_t size, PeVersion& out);
