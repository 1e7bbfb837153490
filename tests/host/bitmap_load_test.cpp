// Reading bitmap files from disk (whole, or a range inside a larger file)
// and the BITMAPINFO bytes built for the system: files written here byte by
// byte from the file layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bitmap_load.h"
#include "test_files.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// A 2 x 2 bitmap with `bits` per pixel: 8 with a colour table of `colours`
// entries (entry i = i, 2i, 3i), 24 plain, 32 with BI_BITFIELDS masks.
Bytes SmallBitmap(uint16_t bits, uint32_t colours = 0) {
    bool fields = bits == 32;
    uint32_t table = bits <= 8 ? colours * 4 : 0;
    uint32_t masks = fields ? 12 : 0;
    uint32_t stride = (2 * bits + 31) / 32 * 4;
    uint32_t offset = 14 + 40 + masks + table;
    Bytes b = {'B', 'M'};
    Put32(b, offset + stride * 2);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, 2);
    Put32(b, (uint32_t)-2);  // top-down
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, fields ? 3 : 0);
    Put32(b, 0);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, bits <= 8 ? colours : 0);
    Put32(b, 0);
    if (fields) {
        Put32(b, 0xFF0000);
        Put32(b, 0x00FF00);
        Put32(b, 0x0000FF);
    }
    for (uint32_t i = 0; i < table / 4; i++) {
        b.push_back((uint8_t)i);
        b.push_back((uint8_t)(2 * i));
        b.push_back((uint8_t)(3 * i));
        b.push_back(0);
    }
    for (uint32_t i = 0; i < stride * 2; i++) b.push_back((uint8_t)(0xA0 + i));
    return b;
}

TEST(BitmapLoad, WholeFile) {
    TempDir dir;
    std::string path = dir.path + "/a.bmp";
    Bytes file = SmallBitmap(24);
    WriteFile(path, file);
    LoadedBitmap b;
    ASSERT_EQ(kBitmapOk, LoadBitmapFile(path.c_str(), b));
    EXPECT_TRUE(b.Loaded());
    EXPECT_EQ(file.size(), b.Size);
    EXPECT_EQ(2, b.Width());
    EXPECT_EQ(2, b.Height());  // top-down: the height's size
    EXPECT_TRUE(b.File.TopDown);
    EXPECT_EQ(0xA0, b.Pixels()[0]);
    EXPECT_EQ(0, std::memcmp(b.Pixels(), file.data() + 54, 16));
}

TEST(BitmapLoad, Refusals) {
    TempDir dir;
    std::string good = dir.path + "/good.bmp", notBitmap = dir.path + "/no.bmp";
    WriteFile(good, SmallBitmap(24));
    Bytes bad = SmallBitmap(24);
    bad[0] = 'X';
    WriteFile(notBitmap, bad);
    LoadedBitmap b;
    EXPECT_EQ(kBitmapNoFile, LoadBitmapFile((dir.path + "/missing.bmp").c_str(), b));
    EXPECT_EQ(kBitmapNotBitmap, LoadBitmapFile(notBitmap.c_str(), b));
    EXPECT_FALSE(b.Loaded());
    EXPECT_EQ(0u, b.File.Info.BitCount);  // a refusal leaves nothing
    // A range that runs past the end of the file is read short.
    uint32_t size = (uint32_t)SmallBitmap(24).size();
    EXPECT_EQ(kBitmapShortRead, LoadBitmapRange(good.c_str(), 1, size, b));
    EXPECT_EQ(kBitmapShortRead, LoadBitmapRange(good.c_str(), size + 1, 0, b));
    EXPECT_EQ(kBitmapShortRead, LoadBitmapRange(good.c_str(), 0xFFFFFFF0u, 0x20, b));  // no wrap round
    EXPECT_EQ(kBitmapOk, LoadBitmapRange(good.c_str(), 0, size, b));
    // A loaded bitmap is released by the next failed load.
    EXPECT_EQ(kBitmapNoFile, LoadBitmapFile((dir.path + "/missing.bmp").c_str(), b));
    EXPECT_FALSE(b.Loaded());
}

TEST(BitmapLoad, RangeInsideALargerFile) {
    TempDir dir;
    std::string path = dir.path + "/package.bin";
    Bytes picture = SmallBitmap(8, 3);
    Bytes file(1000, 0x55);
    file.insert(file.end(), picture.begin(), picture.end());
    file.insert(file.end(), 77, 0x66);
    WriteFile(path, file);
    LoadedBitmap b;
    ASSERT_EQ(kBitmapOk, LoadBitmapRange(path.c_str(), 1000, (uint32_t)picture.size(), b));
    EXPECT_EQ(3u, b.File.Info.ClrUsed);
    EXPECT_EQ(picture.size(), b.Size);
    // Off by one byte: not a bitmap.
    EXPECT_EQ(kBitmapNotBitmap, LoadBitmapRange(path.c_str(), 999, (uint32_t)picture.size(), b));
}

TEST(BitmapLoad, DibInfo) {
    TempDir dir;
    struct {
        const char* name;
        uint16_t bits;
        uint32_t colours, length;
    } const cases[] = {
        {"24 bits: the header only", 24, 0, 40},
        {"8 bits, 3 colours: header and table", 8, 3, 40 + 12},
        {"8 bits, count 0: 256 colours", 8, 0, 40 + 1024},
        {"32 bits with masks", 32, 0, 40 + 12},
    };
    for (const auto& c : cases) {
        std::string path = dir.path + "/c.bmp";
        Bytes file = SmallBitmap(c.bits, c.colours);
        if (c.bits == 8 && c.colours == 0) {  // a count of 0 with the full table written
            Bytes full = SmallBitmap(8, 256);
            full[14 + 32] = full[14 + 33] = 0;
            file = full;
        }
        WriteFile(path, file);
        LoadedBitmap b;
        ASSERT_EQ(kBitmapOk, LoadBitmapFile(path.c_str(), b)) << c.name;
        uint8_t info[kDibInfoMax + 1];  // one canary byte after the largest info
        std::memset(info, 0xEE, sizeof(info));
        uint32_t n = BuildDibInfo(b.File, info);
        EXPECT_EQ(c.length, n) << c.name;
        EXPECT_EQ(40u, Get32(info)) << c.name;
        EXPECT_EQ(2u, Get32(info + 4)) << c.name;
        EXPECT_EQ((uint32_t)-2, Get32(info + 8)) << c.name;  // top-down kept
        EXPECT_EQ(c.bits, info[14] | info[15] << 8) << c.name;
        // The header as the file had it, the table or masks as the file had them.
        EXPECT_EQ(0, std::memcmp(info + 16, file.data() + 14 + 16, 4)) << c.name;  // compression
        EXPECT_EQ(0, std::memcmp(info + 40, file.data() + 54, n - 40)) << c.name;
        if (c.bits == 8) EXPECT_EQ(b.File.Info.ClrUsed, Get32(info + 32)) << c.name;
        EXPECT_EQ(0xEE, info[n]) << c.name << ": written past the end";
    }
}

}  // namespace
