// Fuzz target: the bitmap file reader on any bytes. A file it takes must
// hold its pixel rows and colour table inside the bytes given; every pixel
// byte and table entry is touched so ASan sees a read past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    std::vector<uint8_t> copy(data, data + size);  // its own block, exactly `size` long
    BitmapFile f;
    int32_t r = ReadBitmapFile(copy.data(), (uint32_t)size, f);
    if (r != kBitmapOk) {
        if (r >= 0 || f.PixelLength != 0 || f.Info.ClrUsed != 0) abort();  // a refusal leaves it fresh
        return 0;
    }
    if ((uint64_t)f.PixelOffset + f.PixelLength > size) abort();
    if (f.Info.ClrUsed > 256 || f.Info.Size != 40) abort();
    if (f.Info.Width <= 0 || f.Info.Width > kBitmapMaxSide || f.Info.Height == 0) abort();
    if ((uint64_t)f.Stride * (uint64_t)(f.Info.Height < 0 ? -(int64_t)f.Info.Height : f.Info.Height) != f.PixelLength) abort();
    unsigned sum = 0;
    for (uint32_t i = 0; i < f.PixelLength; i++) sum += copy[f.PixelOffset + i];
    for (uint32_t i = 0; i < f.Info.ClrUsed; i++) sum += f.PaletteEntry(i);
    return (int)(sum & 0);
}
