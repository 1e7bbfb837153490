// The bitmap file reader on files written here byte by byte from the
// format's tables: every refusal code, colour-table sizes, each header
// form and bit count, top-down rows, pixel data cut at every length.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/bitmap_file.h"

namespace {

// Builds bitmap files in memory from a short description and checks what ReadBitmapFile makes of
// them. A Shape starts as a good 3 x 2 picture of 24 bits; a row changes a few fields through
// With, and Write turns the result into bytes, including deliberately inconsistent ones. The table
// test then compares the refusal code or, on success, the reader's fields with values worked out
// again from the Shape. Two further tests cut a good file at each length and overwrite its pixel
// offset. StrideOf and RowsOf serve both the writing and the checking, so a change to them moves
// both sides.
typedef std::vector<uint8_t> Bytes;

// Low byte first, as the format stores numbers; bits above the lower 16 are dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// One file's shape. Colours: entries written (-1: as many as the reader
// should take); offset: pixel offset (0: right after the table and gap);
// pixelDelta: bytes added to (or taken from) stride x rows.
struct Shape {
    // Also selects the form that is written: 12 is the core header with 16-bit sizes and 3-byte
    // colours, 40 the plain one, and from 52 on the masks lie inside the header.
    uint32_t header = 40;
    // With the default 24 bits a row takes 72 bits, padded to 12 bytes, so the default picture has
    // 24 pixel bytes.
    int32_t width = 3, height = 2;
    uint32_t planes = 1, bits = 24, compression = 0, clrUsed = 0;
    // Kept apart from clrUsed so that a file can state more colours than it holds.
    int32_t colours = -1;
    // A non-zero offset replaces the computed one, and gap then has no effect.
    uint32_t gap = 0, offset = 0;
    int32_t pixelDelta = 0;
    const char* magic = "BM";
    bool noPixels = false;  // headers and table only (rows too large to write)
};

// Rows are padded to whole 32-bit units: 5 pixels of 8 bits give (40 + 31) / 32 = 2 units, so 8
// bytes. A width of zero or less gives 0, so such a file gets no pixel rows.
uint32_t StrideOf(const Shape& s) { return s.width <= 0 ? 0 : (uint32_t)(((uint64_t)s.width * s.bits + 31) / 32 * 4); }
// A negative height means top-down rows and still counts them: -5 gives 5.
uint32_t RowsOf(const Shape& s) { return (uint32_t)(s.height < 0 ? -s.height : s.height); }

Bytes Write(const Shape& s) {
    const bool core = s.header == 12;
    // Only the 40-byte header is followed by 12 separate mask bytes; they push the colour table
    // and the pixels back by as much.
    const bool masksAfter = s.header == 40 && s.compression == 3;
    int32_t colours = s.colours;
    // A count of 0 means the full table, 1 << bits, so 16 entries for 4 bits. Above 8 bits no
    // table is written even if clrUsed says 1000.
    if (colours < 0) colours = s.bits > 8 ? 0 : (s.clrUsed != 0 ? (int32_t)s.clrUsed : 1 << s.bits);
    const uint32_t entry = core ? 3 : 4;
    const uint32_t tableEnd = 14 + s.header + (masksAfter ? 12 : 0) + (uint32_t)colours * entry;
    // An offset smaller than tableEnd changes only what the header states; the masks and colours
    // are still written in full. With 14 + 40 + 8 = 62 the stated pixels begin 4 bytes before the
    // masks end at 66.
    const uint32_t offset = s.offset != 0 ? s.offset : tableEnd + s.gap;
    Bytes b;
    b.push_back((uint8_t)s.magic[0]);
    b.push_back((uint8_t)s.magic[1]);
    Put32(b, 0xDEADBEEF);  // file size: not trusted
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, s.header);
    if (core) {
        Put16(b, (uint32_t)s.width);
        Put16(b, (uint32_t)s.height);
        Put16(b, s.planes);
        Put16(b, s.bits);
    } else {
        Put32(b, (uint32_t)s.width);
        Put32(b, (uint32_t)s.height);
        Put16(b, s.planes);
        Put16(b, s.bits);
        Put32(b, s.compression);
        Put32(b, 0);           // image size: not trusted
        Put32(b, 2835);        // 72 dpi
        Put32(b, 2835);
        Put32(b, s.clrUsed);
        Put32(b, 0);
        if (s.header >= 52) {  // masks red, green, blue (, alpha), then V4/V5 fields
            // These differ from the masks written after a 40-byte header, so the table test can
            // tell which place the reader took them from.
            Put32(b, 0xF800);
            Put32(b, 0x07E0);
            Put32(b, 0x001F);
            while (b.size() < 14 + s.header) b.push_back(0x5A);
        }
    }
    if (masksAfter) {
        Put32(b, 0x00FF0000);
        Put32(b, 0x0000FF00);
        Put32(b, 0x000000FF);
    }
    // The reserved byte is not zero on purpose: the test expects the reader to clear it. The casts
    // let larger entries wrap, so entry 100 has red 300 - 256 = 44.
    for (int32_t i = 0; i < colours; i++) {  // blue i, green 2i, red 3i (, reserved 0x77)
        b.push_back((uint8_t)i);
        b.push_back((uint8_t)(2 * i));
        b.push_back((uint8_t)(3 * i));
        if (!core) b.push_back(0x77);
    }
    while (b.size() < offset) b.push_back(0xEE);  // the gap before the pixels
    // Counted in 64 bits because 32768 x 32768 pixels of 32 bits come to 4294967296 bytes, one
    // more than 32 bits can hold. That shape sets noPixels, so the size is never written out.
    const int64_t pixels = s.noPixels ? 0 : (int64_t)StrideOf(s) * RowsOf(s) + s.pixelDelta;
    for (int64_t i = 0; i < pixels; i++) b.push_back((uint8_t)(i * 7 + 1));
    return b;
}

struct Case {
    const char* name;
    Shape shape;
    int32_t code;
    uint32_t colours;  // on success: the table's entries
};

// Takes a plain function pointer, so the lambdas in the table cannot capture anything; each starts
// from a fresh default Shape.
Shape With(void (*f)(Shape&)) {
    Shape s;
    f(s);
    return s;
}

TEST(BitmapFile, Table) {
    // Limits come in pairs, one row at the last accepted value and one just past it: 256 and 257
    // colours, 32768 and 32769 for width and for negative height. The row with count 0xFFFFFFFF
    // sets colours itself, since the count turned into an int32_t would be -1 and no table would
    // be written.
    const Case cases[] = {
        {"24-bit, 40-byte header", Shape(), kBitmapOk, 0},
        {"1-bit, count 0 -> 2", With([](Shape& s) { s.bits = 1; }), kBitmapOk, 2},
        {"4-bit, count 0 -> 16", With([](Shape& s) { s.bits = 4; }), kBitmapOk, 16},
        {"8-bit, count 0 -> 256", With([](Shape& s) { s.bits = 8; }), kBitmapOk, 256},
        {"8-bit, count 5", With([](Shape& s) { s.bits = 8; s.clrUsed = 5; }), kBitmapOk, 5},
        {"4-bit, count 3, gap before pixels", With([](Shape& s) { s.bits = 4; s.clrUsed = 3; s.gap = 10; }), kBitmapOk, 3},
        {"8-bit, count 256", With([](Shape& s) { s.bits = 8; s.clrUsed = 256; }), kBitmapOk, 256},
        {"8-bit, count 257", With([](Shape& s) { s.bits = 8; s.clrUsed = 257; s.colours = 257; }), kBitmapColourCount, 0},
        {"1-bit, count 0xFFFFFFFF", With([](Shape& s) { s.bits = 1; s.clrUsed = 0xFFFFFFFF; s.colours = 2; }), kBitmapColourCount, 0},
        {"8-bit table overlaps pixels", With([](Shape& s) { s.bits = 8; s.clrUsed = 16; s.colours = 15; }), kBitmapColourTable, 0},
        {"8-bit count 0 with 255 entries", With([](Shape& s) { s.bits = 8; s.colours = 255; }), kBitmapColourTable, 0},
        {"16-bit", With([](Shape& s) { s.bits = 16; }), kBitmapOk, 0},
        {"32-bit", With([](Shape& s) { s.bits = 32; }), kBitmapOk, 0},
        {"24-bit count ignored", With([](Shape& s) { s.clrUsed = 1000; }), kBitmapOk, 0},
        {"16-bit bitfields, masks after 40", With([](Shape& s) { s.bits = 16; s.compression = 3; }), kBitmapOk, 0},
        {"16-bit bitfields, rows short", With([](Shape& s) { s.bits = 16; s.compression = 3; s.pixelDelta = -1; }), kBitmapShortPixels, 0},
        {"V5 bitfields, rows short", With([](Shape& s) { s.header = 124; s.bits = 32; s.compression = 3; s.pixelDelta = -4; }), kBitmapShortPixels, 0},
        {"32-bit bitfields, masks cut", With([](Shape& s) { s.bits = 32; s.compression = 3; s.offset = 14 + 40 + 8; }), kBitmapMasks, 0},
        {"8-bit bitfields", With([](Shape& s) { s.bits = 8; s.compression = 3; }), kBitmapCompression, 0},
        {"RLE8", With([](Shape& s) { s.bits = 8; s.compression = 1; }), kBitmapCompression, 0},
        {"core 8-bit", With([](Shape& s) { s.header = 12; s.bits = 8; }), kBitmapOk, 256},
        {"core 1-bit", With([](Shape& s) { s.header = 12; s.bits = 1; }), kBitmapOk, 2},
        {"core 24-bit", With([](Shape& s) { s.header = 12; }), kBitmapOk, 0},
        {"core 32-bit", With([](Shape& s) { s.header = 12; s.bits = 32; }), kBitmapBitCount, 0},
        {"core table short", With([](Shape& s) { s.header = 12; s.bits = 4; s.colours = 15; }), kBitmapColourTable, 0},
        {"52-byte header", With([](Shape& s) { s.header = 52; s.bits = 16; s.compression = 3; }), kBitmapOk, 0},
        {"56-byte header", With([](Shape& s) { s.header = 56; s.bits = 8; s.clrUsed = 4; }), kBitmapOk, 4},
        {"V4 header 4-bit", With([](Shape& s) { s.header = 108; s.bits = 4; }), kBitmapOk, 16},
        {"V5 header 32-bit bitfields", With([](Shape& s) { s.header = 124; s.bits = 32; s.compression = 3; }), kBitmapOk, 0},
        {"V5 header 8-bit", With([](Shape& s) { s.header = 124; s.bits = 8; s.clrUsed = 2; }), kBitmapOk, 2},
        {"header size 64", With([](Shape& s) { s.header = 64; }), kBitmapHeaderSize, 0},
        {"header size 0", With([](Shape& s) { s.header = 0; s.offset = 14; }), kBitmapHeaderSize, 0},
        {"not BM", With([](Shape& s) { s.magic = "MB"; }), kBitmapNotBitmap, 0},
        {"2 planes", With([](Shape& s) { s.planes = 2; }), kBitmapPlanes, 0},
        {"bit count 2", With([](Shape& s) { s.bits = 2; }), kBitmapBitCount, 0},
        {"bit count 0", With([](Shape& s) { s.bits = 0; }), kBitmapBitCount, 0},
        {"top-down", With([](Shape& s) { s.height = -5; }), kBitmapOk, 0},
        {"width 0", With([](Shape& s) { s.width = 0; }), kBitmapDimensions, 0},
        {"height 0", With([](Shape& s) { s.height = 0; }), kBitmapDimensions, 0},
        {"width -1", With([](Shape& s) { s.width = -1; }), kBitmapDimensions, 0},
        {"width 32768", With([](Shape& s) { s.width = 32768; s.height = 1; s.bits = 1; }), kBitmapOk, 2},
        {"width 32769", With([](Shape& s) { s.width = 32769; s.height = 1; s.bits = 1; }), kBitmapDimensions, 0},
        {"height -32768", With([](Shape& s) { s.width = 1; s.height = -32768; s.bits = 1; }), kBitmapOk, 2},
        {"height -32769", With([](Shape& s) { s.width = 1; s.height = -32769; s.bits = 1; }), kBitmapDimensions, 0},
        {"pixel offset inside the header", With([](Shape& s) { s.offset = 14 + 39; }), kBitmapPixelOffset, 0},
        {"pixel offset in the file header", With([](Shape& s) { s.offset = 2; }), kBitmapPixelOffset, 0},
        {"one pixel byte short", With([](Shape& s) { s.pixelDelta = -1; }), kBitmapShortPixels, 0},
        {"one pixel byte more", With([](Shape& s) { s.pixelDelta = 1; }), kBitmapOk, 0},
        {"32768 x 32768 x 32 bits, no pixels", With([](Shape& s) { s.width = 32768; s.height = 32768; s.bits = 32; s.noPixels = true; }), kBitmapShortPixels, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = Write(c.shape);
        BitmapFile f;
        // Ends the test at the first wrong code, because the checks below are meaningful only for
        // the expected outcome.
        ASSERT_EQ(c.code, ReadBitmapFile(b.data(), (uint32_t)b.size(), f));
        if (c.code != kBitmapOk) {
            // A refused file must leave these fields at zero, even when the fault is found late,
            // as with short pixels after a good colour table.
            EXPECT_EQ(0u, f.PixelLength);
            EXPECT_EQ(0u, f.Info.ClrUsed);
            EXPECT_EQ(0u, f.Masks[0] | f.Masks[1] | f.Masks[2]) << "a refusal leaves no masks";
            continue;
        }
        const Shape& s = c.shape;
        const bool masksAfter = s.header == 40 && s.compression == 3;
        const uint32_t entry = s.header == 12 ? 3 : 4;
        // The result is always described as a 40-byte header, whichever form the file had.
        EXPECT_EQ(40u, f.Info.Size);
        EXPECT_EQ(s.width, f.Info.Width);
        EXPECT_EQ(s.height, f.Info.Height);
        EXPECT_EQ(s.bits, f.Info.BitCount);
        EXPECT_EQ(s.compression, f.Info.Compression);
        EXPECT_EQ(s.height < 0, f.TopDown);
        // The count is the real one, not the file's: a stated 0 at 4 bits becomes 16, and a stated
        // 1000 at 24 bits becomes 0.
        EXPECT_EQ(c.colours, f.Info.ClrUsed);
        EXPECT_EQ(StrideOf(s), f.Stride);
        // Follows from the dimensions alone, so the file with one byte too many gives the same
        // length as the exact one. SizeImage must agree with it although the file states 0.
        EXPECT_EQ(StrideOf(s) * RowsOf(s), f.PixelLength);
        EXPECT_EQ(f.PixelLength, f.Info.SizeImage);
        EXPECT_EQ(14 + s.header + (masksAfter ? 12 : 0) + c.colours * entry + s.gap, f.PixelOffset);
        // Write fills pixel i with i * 7 + 1, so the first is 1, while gap bytes are 0xEE; an
        // offset that is too early would be noticed.
        EXPECT_EQ(1u, b[f.PixelOffset]) << "the first pixel byte";
        for (uint32_t i = 0; i < c.colours; i++) {
            EXPECT_EQ((uint8_t)i, f.ColourTable[i][0]);
            EXPECT_EQ((uint8_t)(2 * i), f.ColourTable[i][1]);
            EXPECT_EQ((uint8_t)(3 * i), f.ColourTable[i][2]);
            EXPECT_EQ(0u, f.ColourTable[i][3]);
            // The file stores blue, green, red, while the entry has red in the lowest byte. For i
            // = 5 the bytes 5, 10, 15 become 0x050A0F.
            EXPECT_EQ((uint32_t)(uint8_t)(3 * i) | (uint32_t)(uint8_t)(2 * i) << 8 | (uint32_t)(uint8_t)i << 16,
                      f.PaletteEntry(i));
        }
        if (s.compression == 3) {
            const uint32_t red = masksAfter ? 0x00FF0000u : 0xF800u;
            EXPECT_EQ(red, f.Masks[0]);
            EXPECT_EQ(masksAfter ? 0x0000FF00u : 0x07E0u, f.Masks[1]);
            EXPECT_EQ(masksAfter ? 0x000000FFu : 0x001Fu, f.Masks[2]);
        }
    }
}

// Every length of a good 8-bit file with a gap before the pixels: each cut
// is refused with the code of the part it ends in, never read past.
TEST(BitmapFile, CutAtEveryLength) {
    // Sizes: 14 + 40 + 4 x 4 colours + 6 gap bytes put the pixels at 76, and two rows of 8 bytes
    // end the file at 92.
    Shape s;
    s.bits = 8;
    s.clrUsed = 4;
    s.gap = 6;
    s.width = 5;  // stride 8
    const Bytes whole = Write(s);
    const uint32_t offset = 14 + 40 + 16 + 6;
    ASSERT_EQ(offset + 8u * 2, whole.size());
    for (uint32_t n = 0; n <= whole.size(); n++) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);  // its own block: ASan sees overreads
        // The stated offset 76 is compared with the file's length before the table is read, so a
        // cut inside the colour table, such as n = 60, gives kBitmapPixelOffset and not
        // kBitmapColourTable. From 76 to 91 bytes the offset is acceptable but the rows are
        // incomplete.
        int32_t want = n < 14 ? kBitmapShortFileHeader
                     : n < 14 + 40 ? kBitmapShortInfoHeader
                     : n < offset ? kBitmapPixelOffset
                     : n < whole.size() ? kBitmapShortPixels
                     : kBitmapOk;
        BitmapFile f;
        EXPECT_EQ(want, ReadBitmapFile(cut.data(), n, f));
    }
}

// A pixel offset past the file's end, and one at the end of a file whose
// rows would need bytes after it.
TEST(BitmapFile, PixelOffsetPastTheEnd) {
    Shape s;
    Bytes b = Write(s);
    // The default file is 14 + 40 + 24 = 78 bytes long, so the offsets tried are 79, the largest
    // possible value and 78.
    for (uint32_t offset : {(uint32_t)b.size() + 1, 0xFFFFFFFFu, (uint32_t)b.size()}) {
        SCOPED_TRACE(offset);
        // Overwrites the pixel offset field, bytes 10 to 13, low byte first; the file's length
        // stays the same.
        b[10] = (uint8_t)offset;
        b[11] = (uint8_t)(offset >> 8);
        b[12] = (uint8_t)(offset >> 16);
        b[13] = (uint8_t)(offset >> 24);
        BitmapFile f;
        // An offset equal to the length is still accepted as a position, but no bytes are left for
        // the rows, so the refusal comes from the pixel check; beyond it the offset itself is
        // refused.
        EXPECT_EQ(offset == b.size() ? kBitmapShortPixels : kBitmapPixelOffset, ReadBitmapFile(b.data(), (uint32_t)b.size(), f));
    }
}

}  // namespace
