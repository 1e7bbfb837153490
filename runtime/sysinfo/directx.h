// DirectX version detection.
#pragma once

#include <cstdint>

// Probes the installed DirectX by the interfaces its libraries offer and by
// the file versions of d3d8.dll, dpnet.dll and d3d9.dll. The result has the
// major version in the low 16 bits and the minor in the high 16 bits (8.1 is
// 0x00010008); 0 when DirectDraw is missing or cannot be created. Every
// object created is released and every library loaded is unloaded before it
// returns. Not cached: CachedDirectXVersion (sysinfo/system_values.h) is the
// cached form that conditions and the prerequisite step share.
uint32_t DirectXVersion();

// The version number of the result: major in the low half.
inline uint32_t MakeDirectXVersion(uint32_t major, uint32_t minor) { return (minor << 16) | major; }

// The file-version refinement from a starting DirectX 8 value: 8.1 for a
// d3d8.dll of at least 4.8.1.881 (major 4) or 5.1.2600.881 (major 5), 8.2 for
// a dpnet.dll of at least 4.9.0.134 or 5.2.3677.134, 9.0 when d3d9.dll has
// version information. Each version is the 64-bit file version (most
// significant word first), 0 when the file has none; `hasD3d9` says whether
// d3d9.dll's version information could be read.
uint32_t RefineDirectX8(uint32_t start, uint64_t d3d8, uint64_t dpnet, bool hasD3d9);

// A file version from its four parts.
inline uint64_t FileVersion64(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (uint64_t(a) << 48) | (uint64_t(b) << 32) | (uint64_t(c) << 16) | d;
}
