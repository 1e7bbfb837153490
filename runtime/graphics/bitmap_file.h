// The Windows bitmap file reader: the bytes of a whole ".bmp" file into a
// plain structure, with every size checked against the file. No system
// call: the window side makes the bitmap from the result (a 40-byte
// information header, the colour table or the three masks, and the pixel
// bytes, which stay in the caller's buffer).
//
// What is read (all little-endian):
//   file header, 14 bytes: "BM", u32 file size (not used: the buffer's own
//     size counts), u32 reserved, u32 offset of the pixel data in the file;
//   information header of 12 (core), 40, 52, 56, 108 or 124 bytes;
//   for the 40-byte header with BI_BITFIELDS, three u32 masks after it (the
//     larger headers hold them at offsets 40, 44, 48);
//   for 8 bits or less, the colour table: 4-byte entries (blue, green, red,
//     reserved), 3-byte ones after a core header; its count is the used-colour
//     count, or 2 to the bit count when that is 0 (a core header has no count);
//   the pixel data from the file header's offset: rows of ((width x bits +
//     31) / 32) x 4 bytes, bottom-up, or top-down for a negative height.
// Refusals are the kBitmap* codes below, one per check (docs/wizard.md).
#pragma once

#include <cstdint>

static const int32_t kBitmapOk = 1;
static const int32_t kBitmapShortFileHeader = -8;   // fewer than 14 bytes
static const int32_t kBitmapNotBitmap = -9;         // does not start with "BM"
static const int32_t kBitmapPixelOffset = -10;      // pixel offset inside the headers or past the file end
static const int32_t kBitmapShortInfoHeader = -11;  // the file ends inside the information header
static const int32_t kBitmapHeaderSize = -12;       // not one of the six header sizes
static const int32_t kBitmapPlanes = -13;           // plane count other than 1
static const int32_t kBitmapBitCount = -14;         // not 1, 4, 8, 16, 24, 32 (core: 1, 4, 8, 24)
static const int32_t kBitmapCompression = -15;      // not BI_RGB, or BI_BITFIELDS below 16 bits
static const int32_t kBitmapDimensions = -16;       // width or height 0, or above kBitmapMaxSide
static const int32_t kBitmapMasks = -17;            // BI_BITFIELDS masks run past the pixel offset
static const int32_t kBitmapColourCount = -18;      // more than 256 colours
static const int32_t kBitmapColourTable = -19;      // the colour table runs past the pixel offset
static const int32_t kBitmapShortPixels = -20;      // the rows do not fit between the offset and the file end

static const int32_t kBitmapMaxSide = 32768;  // width and height (either sign) at most this
static const uint32_t kBitmapRgb = 0;         // BI_RGB
static const uint32_t kBitmapBitfields = 3;   // BI_BITFIELDS

// The 40-byte information header (BITMAPINFOHEADER) as the reader leaves it.
struct BitmapInfoHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;  // negative: top-down rows
    uint16_t Planes = 1;
    uint16_t BitCount = 0;
    uint32_t Compression = kBitmapRgb;
    uint32_t SizeImage = 0;  // the pixel bytes the reader counted
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;  // the colour table's entry count (0 above 8 bits)
    uint32_t ClrImportant = 0;
};

struct BitmapFile {
    BitmapInfoHeader Info;
    uint32_t Masks[3] = {0, 0, 0};      // red, green, blue, with BI_BITFIELDS
    uint8_t ColourTable[256][4] = {};   // Info.ClrUsed entries: blue, green, red, 0
    uint32_t PixelOffset = 0;           // the pixel bytes inside the caller's buffer
    uint32_t PixelLength = 0;           // Stride x |Height|
    uint32_t Stride = 0;                // bytes per row
    bool TopDown = false;

    // Logical-palette entry i (i < Info.ClrUsed) as red | green << 8 |
    // blue << 16, flags 0: the PALETTEENTRY of the colour-table entry.
    uint32_t PaletteEntry(uint32_t i) const;
};

// Reads the bitmap file of `size` bytes at `data` into `out`. Returns
// kBitmapOk with every field set, the pixel bytes being data[PixelOffset ..
// PixelOffset + PixelLength) inside the buffer; or a negative kBitmap* code,
// `out` then left as a fresh BitmapFile. The pixel data is taken from the
// file header's offset; the bytes between the colour table and that offset
// are skipped.
int32_t ReadBitmapFile(const uint8_t* data, uint32_t size, BitmapFile& out);
