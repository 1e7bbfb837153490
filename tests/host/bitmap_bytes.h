// Bitmap files written byte by byte in the plain form the builder stores
// (builder/project/bitmap_rewrite.h): "BM", file size, 0, pixel offset 54 +
// 4 x colours; a 40-byte header (BI_RGB, positive height, the colour count
// stated, the image size); the colour table; the rows. The builder keeps
// such a file byte for byte, so tests can compare what the package carries
// with what they wrote.
#pragma once

#include <cstdint>
#include <vector>

namespace bitmapbytes {

typedef std::vector<uint8_t> Bytes;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline uint32_t Stride(uint32_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }
inline uint32_t PlainSize(uint32_t width, uint32_t height, uint32_t bits, uint32_t colours) {
    return 54 + 4 * colours + Stride(width, bits) * height;
}

// A plain bitmap with distinct pixel and colour bytes from `seed`.
inline Bytes Plain(uint32_t width, uint32_t height, uint32_t bits, uint32_t colours, uint32_t seed) {
    Bytes b = {'B', 'M'};
    uint32_t pixels = Stride(width, bits) * height;
    Put32(b, PlainSize(width, height, bits, colours));
    Put32(b, 0);
    Put32(b, 54 + 4 * colours);
    Put32(b, 40);
    Put32(b, width);
    Put32(b, height);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, pixels);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, 0);
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (uint8_t)x;
    };
    for (uint32_t i = 0; i < colours; i++) b.insert(b.end(), {next(), next(), next(), 0});
    for (uint32_t i = 0; i < pixels; i++) b.push_back(next());
    return b;
}

}  // namespace bitmapbytes
