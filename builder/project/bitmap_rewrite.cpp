// Rewriting a bitmap file into its plain form (bitmap_rewrite.h).
#include "project/bitmap_rewrite.h"

#include <cstdio>

#include "graphics/bitmap_file.h"

namespace {

// Turns a bitmap file of the kinds the reader accepts into one fixed layout. LoadBitmap reads the
// file into memory and hands it to RewriteBitmap, which lets ReadBitmapFile check and parse it,
// works out the new sizes, and then appends headers, colour table and rows to `out` strictly in
// file order. Channel is needed just for bit-field pixels; other rows are copied as bytes. A
// refusal travels back as the reader's code, which BitmapProblem turns into text.
const uint32_t kFileHeaderSize = 14;
const uint32_t kInfoHeaderSize = 40;

// Little-endian words of the bitmap headers.
void U16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
// Low word first; U16 does the same with the two bytes of each word.
void U32(Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}

// One channel of a BI_BITFIELDS pixel: the bits under `mask`, scaled to 0 .. 255.
struct Channel {
    uint32_t mask = 0, shift = 0, max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        // A zero mask has no set bit for the loop below to find. Leaving `max` at 0 makes Of
        // return 0 for such a channel.
        if (!m) return;
        while (!((m >> shift) & 1)) shift++;
        uint32_t width = 0;
        while (width < 32 - shift && ((m >> (shift + width)) & 1)) width++;
        // Shifting a 32-bit 1 by 32 is undefined, so a full mask gets its maximum directly. Mask
        // 0x07E0 gives shift 5, width 6 and max 63.
        max = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    }
    uint8_t Of(uint32_t pixel) const {
        if (!max) return 0;
        uint64_t v = (pixel >> shift) & max;
        // Adding half of `max` rounds to nearest: a 5-bit value of 16 gives (16 * 255 + 15) / 31 =
        // 132. The product needs 64 bits, since a wide channel times 255 overflows 32.
        return (uint8_t)((v * 255 + max / 2) / max);
    }
};

const struct {
    int32_t code;
    const char* text;
} kProblems[] = {
    {kBitmapShortFileHeader, "shorter than the 14-byte file header"},
    {kBitmapNotBitmap, "does not start with \"BM\""},
    {kBitmapPixelOffset, "the pixel offset lies inside the headers or past the end of the file"},
    {kBitmapShortInfoHeader, "the file ends inside the information header"},
    {kBitmapHeaderSize, "the information header size is not 12, 40, 52, 56, 108 or 124"},
    {kBitmapPlanes, "the plane count is not 1"},
    {kBitmapBitCount, "the bit count is not 1, 4, 8, 16, 24 or 32"},
    {kBitmapCompression, "compressed (only uncompressed and bit-field images are taken)"},
    {kBitmapDimensions, "width or height is 0, the width is negative, or a side is above 32768"},
    {kBitmapMasks, "the colour masks run past the pixel offset"},
    {kBitmapColourCount, "more than 256 colours"},
    {kBitmapColourTable, "the colour table runs past the pixel offset"},
    {kBitmapShortPixels, "the rows do not fit between the pixel offset and the end of the file"},
};

}  // namespace

const char* BitmapProblem(int32_t code) {
    for (const auto& p : kProblems)
        if (p.code == code) return p.text;
    return "not a readable bitmap";
}

// `out` is emptied before `data` is read, so the two must be different vectors.
int32_t RewriteBitmap(const Bytes& data, Bytes& out) {
    out.clear();
    // The reader takes a 32-bit length; a larger size would be cut off by the cast below.
    if (data.size() > 0xFFFFFFFFu) return kBitmapShortPixels;
    BitmapFile bf;
    int32_t rc = ReadBitmapFile(data.data(), (uint32_t)data.size(), bf);
    if (rc != kBitmapOk) return rc;
    const BitmapInfoHeader& in = bf.Info;
    const uint32_t width = (uint32_t)in.Width;
    // Counted from the pixel bytes, because the header's height is negative in a top-down image.
    const uint32_t rows = bf.PixelLength / bf.Stride;
    const bool fields = in.Compression == kBitmapBitfields;
    const uint32_t bits = fields ? 24 : in.BitCount;
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    const uint64_t stride64 = ((uint64_t)width * bits + 31) / 32 * 4;
    const uint32_t colours = in.ClrUsed;
    const uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4ull * colours;
    // Checked in 64 bits before narrowing, because the header stores the file size in 32. `out` is
    // still empty here.
    if (pixelOffset + stride64 * rows > 0xFFFFFFFFu) return kBitmapShortPixels;
    const uint32_t stride = (uint32_t)stride64;
    const uint32_t fileSize = (uint32_t)(pixelOffset + (uint64_t)stride * rows);

    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    U32(out, fileSize);
    U32(out, 0);
    U32(out, (uint32_t)pixelOffset);
    U32(out, kInfoHeaderSize);
    U32(out, width);
    U32(out, rows);
    U16(out, 1);
    U16(out, bits);
    U32(out, 0);  // BI_RGB
    U32(out, stride * rows);
    U32(out, (uint32_t)in.XPelsPerMeter);
    U32(out, (uint32_t)in.YPelsPerMeter);
    U32(out, colours);
    U32(out, 0);
    for (uint32_t i = 0; i < colours; i++) {
        const uint8_t* e = bf.ColourTable[i];
        out.insert(out.end(), {e[0], e[1], e[2], 0});
    }
    const Channel red(bf.Masks[0]), green(bf.Masks[1]), blue(bf.Masks[2]);
    for (uint32_t r = 0; r < rows; r++) {
        // Output row r counts from the bottom.
        uint32_t source = bf.TopDown ? rows - 1 - r : r;
        // For a top-down image of 3 rows, output rows 0, 1, 2 read source rows 2, 1, 0.
        const uint8_t* row = data.data() + bf.PixelOffset + (size_t)source * bf.Stride;
        if (!fields) {
            // The bit count is unchanged on this path, so the row already has the right layout,
            // padding included.
            out.insert(out.end(), row, row + stride);
            continue;
        }
        size_t start = out.size();
        for (uint32_t x = 0; x < width; x++) {
            uint32_t pixel = in.BitCount == 16 ? (uint32_t)(row[2 * x] | row[2 * x + 1] << 8)
                                               : (uint32_t)row[4 * x] | (uint32_t)row[4 * x + 1] << 8 |
                                                     (uint32_t)row[4 * x + 2] << 16 | (uint32_t)row[4 * x + 3] << 24;
            out.insert(out.end(), {blue.Of(pixel), green.Of(pixel), red.Of(pixel)});
        }
        // Pads the row with zeros up to the stride: 5 pixels write 15 bytes and get 1 more.
        out.resize(start + stride, 0);
    }
    return kBitmapOk;
}

bool LoadBitmap(const std::string& path, Bytes& out, std::string& reason) {
    out.clear();
    Bytes data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        reason = "cannot be read";
        return false;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error, so the stream must be asked before it is
    // closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        reason = "cannot be read";
        return false;
    }
    int32_t rc = RewriteBitmap(data, out);
    if (rc == kBitmapOk) return true;
    reason = std::string("not a Windows bitmap the setup can show: ") + BitmapProblem(rc);
    return false;
}
