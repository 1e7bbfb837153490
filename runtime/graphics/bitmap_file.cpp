// The bitmap file reader (see bitmap_file.h for the layout and the codes).
#include "graphics/bitmap_file.h"

#include <cassert>

namespace {

const uint32_t kFileHeaderSize = 14;

// The information headers read: size, core form (16-bit sizes, 3-byte
// colour entries, no compression or count), masks inside the header.
struct HeaderKind {
    uint32_t Size;
    bool Core;
    bool MasksInHeader;
};
const HeaderKind kHeaderKinds[] = {
    {12, true, false},  {40, false, false}, {52, false, true},
    {56, false, true},  {108, false, true}, {124, false, true},
};

// The bit counts read; the core header knows no 16 or 32.
struct BitCountKind {
    uint16_t Bits;
    bool InCore;
};
const BitCountKind kBitCounts[] = {
    {1, true}, {4, true}, {8, true}, {16, false}, {24, true}, {32, false},
};

// Built byte by byte, so it needs no alignment and does not depend on the host's byte order: the
// bytes 42 4D hex read as 0x4D42, the value the signature test compares with.
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

}  // namespace

uint32_t BitmapFile::PaletteEntry(uint32_t i) const {
    assert(i < Info.ClrUsed && i < 256);
    const uint8_t* e = ColourTable[i];
    // The table holds blue first while the result has red in the low byte, so an entry of 10 20 30
    // hex gives 0x102030.
    return (uint32_t)e[2] | (uint32_t)e[1] << 8 | (uint32_t)e[0] << 16;
}

int32_t ReadBitmapFile(const uint8_t* data, uint32_t size, BitmapFile& out) {
    // Nothing else is written to `out` until the last check has passed, so this reset is what
    // leaves it fresh on a refusal.
    out = BitmapFile();
    if (size < kFileHeaderSize) return kBitmapShortFileHeader;
    if (U16(data) != 0x4D42) return kBitmapNotBitmap;
    const uint32_t pixelOffset = U32(data + 10);

    // The information header: its size word, then the whole header in the file.
    if (size - kFileHeaderSize < 4) return kBitmapShortInfoHeader;
    const uint8_t* h = data + kFileHeaderSize;
    const uint32_t headerSize = U32(h);
    const HeaderKind* kind = nullptr;
    // An unlisted size is refused before it is compared with the file's length, so the reads below
    // rely only on the six known sizes.
    for (const HeaderKind& k : kHeaderKinds)
        if (k.Size == headerSize) kind = &k;
    if (kind == nullptr) return kBitmapHeaderSize;
    if (size - kFileHeaderSize < kind->Size) return kBitmapShortInfoHeader;

    BitmapInfoHeader info;
    uint32_t clrUsed = 0;
    if (kind->Core) {
        // Core sizes are unsigned 16-bit values, so such a picture is never top-down; its
        // compression stays BI_RGB and its stated colour count 0.
        info.Width = U16(h + 4);
        info.Height = U16(h + 6);
        info.Planes = U16(h + 8);
        info.BitCount = U16(h + 10);
    } else {
        info.Width = (int32_t)U32(h + 4);
        info.Height = (int32_t)U32(h + 8);
        info.Planes = U16(h + 12);
        info.BitCount = U16(h + 14);
        info.Compression = U32(h + 16);
        info.XPelsPerMeter = (int32_t)U32(h + 24);
        info.YPelsPerMeter = (int32_t)U32(h + 28);
        clrUsed = U32(h + 32);
        info.ClrImportant = U32(h + 36);
    }
    if (info.Planes != 1) return kBitmapPlanes;
    bool bitsKnown = false;
    for (const BitCountKind& b : kBitCounts)
        if (b.Bits == info.BitCount && (b.InCore || !kind->Core)) bitsKnown = true;
    if (!bitsKnown) return kBitmapBitCount;
    const bool bitfields = info.Compression == kBitmapBitfields;
    if (info.Compression != kBitmapRgb && !bitfields) return kBitmapCompression;
    if (bitfields && info.BitCount != 16 && info.BitCount != 32) return kBitmapCompression;
    // Widened before the negation because -2147483648 has no positive int32_t; it becomes
    // 2147483648 and fails the side limit.
    const int64_t rows = info.Height < 0 ? -(int64_t)info.Height : (int64_t)info.Height;
    if (info.Width <= 0 || info.Width > kBitmapMaxSide || rows == 0 || rows > kBitmapMaxSide)
        return kBitmapDimensions;

    // Everything between the file header and the pixel offset: the header,
    // the masks of a 40-byte header, the colour table.
    const uint64_t headersEnd = (uint64_t)kFileHeaderSize + kind->Size;
    // The upper bound also keeps `size - pixelOffset` below from wrapping.
    if (pixelOffset < headersEnd || pixelOffset > size) return kBitmapPixelOffset;
    uint64_t tableStart = headersEnd;
    uint32_t masks[3] = {0, 0, 0};
    if (bitfields) {
        // Offset 40 serves both layouts: just after a 40-byte header, or inside a larger one. Only
        // the first moves the table start, from 54 to 66.
        const uint8_t* m = h + 40;
        if (!kind->MasksInHeader) {
            if (headersEnd + 12 > pixelOffset) return kBitmapMasks;
            tableStart += 12;
        }
        for (int i = 0; i < 3; i++) masks[i] = U32(m + 4 * i);
    }
    uint32_t colours = 0;
    if (info.BitCount <= 8) {
        colours = clrUsed != 0 ? clrUsed : 1u << info.BitCount;
        if (colours > 256) return kBitmapColourCount;
    }
    const uint32_t entrySize = kind->Core ? 3 : 4;
    if (tableStart + (uint64_t)colours * entrySize > pixelOffset) return kBitmapColourTable;

    // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, (120 + 31) / 32 = 4, so 16
    // bytes.
    const uint64_t stride = ((uint64_t)info.Width * info.BitCount + 31) / 32 * 4;
    // 32768 x 32768 at 32 bits takes 2^32 bytes, one more than uint32_t holds, hence 64 bits.
    // Passing the next test makes the later casts lossless.
    const uint64_t pixelLength = stride * (uint64_t)rows;
    if (pixelLength > (uint64_t)(size - pixelOffset)) return kBitmapShortPixels;

    for (uint32_t i = 0; i < colours; i++) {
        const uint8_t* e = data + tableStart + (uint64_t)i * entrySize;
        out.ColourTable[i][0] = e[0];
        out.ColourTable[i][1] = e[1];
        out.ColourTable[i][2] = e[2];
        out.ColourTable[i][3] = 0;
    }
    for (int i = 0; i < 3; i++) out.Masks[i] = masks[i];
    // Replaces the file's own count, which may be 0, with the entries really stored; PaletteEntry
    // and BuildDibInfo rely on it.
    info.ClrUsed = colours;
    info.SizeImage = (uint32_t)pixelLength;
    out.Info = info;
    out.PixelOffset = pixelOffset;
    out.PixelLength = (uint32_t)pixelLength;
    out.Stride = (uint32_t)stride;
    out.TopDown = info.Height < 0;
    return kBitmapOk;
}
