// The bit permutation of the target paths in the file stream.
//
// The builder stores each byte b of a target path as PermuteByte(b): bit i of
// the stored byte is bit kPathBitSource[i] of the original. The runtime
// restores it with UnpermuteByte. NUL and 0xFF map to themselves; no other
// bit stays in place.
#pragma once

#include <cstdint>

// kPathBitSource[i]: the original bit that becomes stored bit i.
static const uint8_t kPathBitSource[8] = {5, 2, 7, 0, 3, 6, 1, 4};

inline uint8_t PermuteByte(uint8_t b) {
    uint8_t out = 0;
    for (int i = 0; i < 8; i++)
        if (b & (1u << kPathBitSource[i])) out |= (uint8_t)(1u << i);
    return out;
}

inline uint8_t UnpermuteByte(uint8_t stored) {
    uint8_t out = 0;
    for (int i = 0; i < 8; i++)
        if (stored & (1u << i)) out |= (uint8_t)(1u << kPathBitSource[i]);
    return out;
}
