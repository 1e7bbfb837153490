// Bitmaps the project gives (the wizard image, [[resources.bitmap]], a
// bitmap background) are read with the setup's own checked reader
// (graphics/bitmap_file.h) and stored in one plain form that every bitmap
// reader takes the same way:
//
//   "BM", u32 file size, u32 0, u32 pixel offset = 54 + 4 x colours;
//   a 40-byte information header, BI_RGB, rows bottom-up (positive height),
//   colours = the colour-table entries actually read (stated in the header,
//   0 above 8 bits), image size = the pixel bytes;
//   the colour table (blue, green, red, 0), then the rows, nothing between.
//
// A core (12-byte) header becomes a 40-byte one, a top-down image is turned
// bottom-up, and a BI_BITFIELDS image (16 or 32 bits) becomes 24 bits, each
// channel scaled from its mask to 8 bits (an alpha mask is dropped). Bytes
// between the colour table and the pixels, and after the rows, are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// The plain form of the bitmap file `data`: kBitmapOk with `out`, or the
// reader's negative kBitmap* code (then `out` is empty).
int32_t RewriteBitmap(const Bytes& data, Bytes& out);
// What a kBitmap* refusal means, for a build error.
const char* BitmapProblem(int32_t code);
// Reads the file at `path` and rewrites it. False with `reason` ("not a
// Windows bitmap: ..." or "cannot be read") when that fails.
bool LoadBitmap(const std::string& path, Bytes& out, std::string& reason);
