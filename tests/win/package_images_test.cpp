// The package's images as bitmaps under Wine: LoadImageById (substitution,
// own size, stretched size, every refusal, a JPEG through the image
// library) and LoadWizardBitmap (no image,
// a gzip member expanded, read and made into a bitmap; a damaged member; a
// member that holds no bitmap). The bitmap files are written here byte by
// byte from the file layout; the gzip member is a stored DEFLATE block.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "codec/crc32.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "graphics/media_libraries.h"
#include "package/package_images.h"
#include "package/resource_records.h"
#include "stream/decompress.h"
#include "win_test_util.h"

namespace {

void Put16(std::string& b, uint32_t v) {
    b.push_back((char)v);
    b.push_back((char)(v >> 8));
}
void Put32(std::string& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A 4 x 2 bitmap of 8 bits with a 2-colour table: the left half colour 0
// (RGB 10 20 30), the right half colour 1 (RGB 200 100 50).
std::string SmallBitmap() {
    std::string b = "BM";
    uint32_t offset = 14 + 40 + 8;
    Put32(b, offset + 8);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, 4);
    Put32(b, 2);
    Put16(b, 1);
    Put16(b, 8);
    for (uint32_t v : {0u, 8u, 0u, 0u, 2u, 0u}) Put32(b, v);
    b += std::string("\x1E\x14\x0A\x00", 4);  // blue, green, red, 0
    b += std::string("\x32\x64\xC8\x00", 4);
    for (int row = 0; row < 2; row++) b += std::string("\x00\x00\x01\x01", 4);
    return b;
}
const COLORREF kLeft = RGB(10, 20, 30), kRight = RGB(200, 100, 50);

// One gzip member holding `data` in a stored DEFLATE block.
std::string GzipStored(const std::string& data) {
    std::string g("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    g.push_back('\x01');  // final stored block
    Put16(g, (uint32_t)data.size());
    Put16(g, (uint32_t)~data.size() & 0xFFFF);
    g += data;
    Put32(g, Crc32Update(0, (const uint8_t*)data.data(), (uint32_t)data.size()));
    Put32(g, (uint32_t)data.size());
    return g;
}

struct BitmapSize {
    LONG width = 0, height = 0;
};
BitmapSize SizeOf(HBITMAP b) {
    BITMAP info = {};
    GetObjectA(b, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}
COLORREF PixelOf(HBITMAP b, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

struct PackageImages : ::testing::Test {
    std::string folder = wintest::ScratchFolder("images");
    ByteString savedExe = g_Setup.ExePath;

    void AddBitmap(uint32_t id, const std::string& name, const std::string& content) {
        if (!content.empty()) wintest::WriteFile(folder + name, content);
        BitmapResource* b = new BitmapResource;
        b->ImageId = id;
        b->Path.Assign((folder + name).c_str());
        g_Setup.Res.Bitmaps.Insert(b, -1);
    }
    void TearDown() override {
        for (int32_t i = 0; i < g_Setup.Res.Bitmaps.Count; i++) delete (BitmapResource*)g_Setup.Res.Bitmaps.At(i);
        g_Setup.Res.Bitmaps.Clear();
        g_Setup.Res.Substitutions.Clear();
        if (g_Setup.WizardBitmap) DeleteObject((HGDIOBJ)g_Setup.WizardBitmap);
        g_Setup.WizardBitmap = nullptr;
        g_Setup.PackageHeader.Clear();
        g_Setup.ExePath = savedExe;
    }
    // A package file with `member` at offset 64, its header words 8 and 12.
    void WizardImage(const std::string& member, uint32_t size) {
        std::string package(64, '\x55');
        package += member;
        package += std::string(32, '\x66');
        wintest::WriteFile(folder + "setup.bin", package);
        g_Setup.ExePath.Assign((folder + "setup.bin").c_str());
        g_Setup.PackageHeader.Clear();
        for (uint32_t i = 0; i < 64; i++) g_Setup.PackageHeader.AppendU32BE(i == 2 ? 64 : i == 3 ? size : 0);
    }
};

TEST_F(PackageImages, ById) {
    AddBitmap(101, "a.bmp", SmallBitmap());
    AddBitmap(102, "missing.bmp", "");
    AddBitmap(103, "text.bmp", "not a bitmap at all, just text");
    g_Setup.Res.Substitutions.Insert((void*)(uintptr_t)55, -1);
    g_Setup.Res.Substitutions.Insert((void*)(uintptr_t)101, -1);

    struct {
        const char* name;
        int32_t id, width, height;
        int32_t result;
        LONG w, h;  // of the bitmap returned
    } const cases[] = {
        {"own size", 101, 0, 0, kImageLoaded, 4, 2},
        {"asked at its own size", 101, 4, 2, kImageLoaded, 4, 2},
        {"width 0: not stretched", 101, 0, 9, kImageLoaded, 4, 2},
        {"stretched", 101, 8, 6, kImageLoaded, 8, 6},
        {"through the substitution pair", 55, 0, 0, kImageLoaded, 4, 2},
        {"no such id", 999, 0, 0, kImageNoFile, 0, 0},
        {"the replaced id itself still loads", 101, 1, 1, kImageLoaded, 1, 1},
        {"file missing", 102, 0, 0, kImageCannotOpen, 0, 0},
        {"not a bitmap", 103, 0, 0, kImageUnreadable, 0, 0},
    };
    for (const auto& c : cases) {
        HBITMAP b = (HBITMAP)1;
        int32_t width = -7;
        EXPECT_EQ(c.result, LoadImageById(c.id, c.width, c.height, &b, &width)) << c.name;
        if (c.result != kImageLoaded) {
            EXPECT_EQ(nullptr, b) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, b) << c.name;
        EXPECT_EQ(c.w, width) << c.name;
        BitmapSize size = SizeOf(b);
        EXPECT_EQ(c.w, size.width) << c.name;
        EXPECT_EQ(c.h, size.height) << c.name;
        if (c.w >= 4) {
            EXPECT_EQ(kLeft, PixelOf(b, 0, 0)) << c.name;
            EXPECT_EQ(kRight, PixelOf(b, c.w - 1, c.h - 1)) << c.name;
        }
        DeleteObject(b);
    }
    EXPECT_EQ(kImageNoResult, LoadImageById(101, 0, 0, nullptr, nullptr));
    HBITMAP b = nullptr;
    EXPECT_EQ(kImageLoaded, LoadImageById(101, 0, 0, &b, nullptr));  // the width is optional
    DeleteObject(b);
    // The extracted file stays for the next use.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "a.bmp").c_str()));
}

TEST_F(PackageImages, WizardBitmap) {
    g_Setup.PackageHeader.Clear();
    for (uint32_t i = 0; i < 64; i++) g_Setup.PackageHeader.AppendU32BE(0);
    EXPECT_EQ(1, LoadWizardBitmap());  // none in the package
    EXPECT_EQ(nullptr, g_Setup.WizardBitmap);

    std::string member = GzipStored(SmallBitmap());
    WizardImage(member, (uint32_t)member.size());
    ASSERT_EQ(1, LoadWizardBitmap());
    ASSERT_NE(nullptr, g_Setup.WizardBitmap);
    BitmapSize size = SizeOf((HBITMAP)g_Setup.WizardBitmap);
    EXPECT_EQ(4, size.width);
    EXPECT_EQ(2, size.height);
    EXPECT_EQ(kRight, PixelOf((HBITMAP)g_Setup.WizardBitmap, 3, 0));

    // A damaged member: the codec's prompt is answered "go on", and the
    // image is still refused (the expanded file is not what was stored).
    std::string damaged = member;
    damaged[damaged.size() - 9] ^= 0x40;  // a byte of the data: the CRC no longer matches
    WizardImage(damaged, (uint32_t)damaged.size());
    static int prompts;
    prompts = 0;
    CodecPromptFn old = SetCodecPrompt([](const char*) -> int32_t { return ++prompts, kIdYes; });
    EXPECT_EQ(kWizardBitmapInflate, LoadWizardBitmap());
    SetCodecPrompt(old);
    EXPECT_EQ(1, prompts);
    EXPECT_EQ(nullptr, g_Setup.WizardBitmap);

    std::string text = GzipStored("XY not a bitmap file, only text");
    WizardImage(text, (uint32_t)text.size());
    EXPECT_EQ(-9, LoadWizardBitmap());  // the reader's "not a bitmap"
    EXPECT_EQ(nullptr, g_Setup.WizardBitmap);
}

// A 16 x 8 baseline JPEG of one colour, RGB 200 100 50 (made with PIL at
// quality 95).
std::string SolidJpeg() {
    static const char kBytes[] = "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43\x00\x02\x01\x01\x01\x01\x01\x02\x01\x01\x01\x02\x02\x02\x02\x02\x04\x03\x02\x02\x02\x02\x05\x04\x04\x03\x04\x06\x05\x06\x06\x06\x05\x06\x06\x06\x07\x09\x08\x06\x07\x09\x07\x06\x06\x08\x0B\x08\x09\x0A\x0A\x0A\x0A\x0A\x06\x08\x0B\x0C\x0B\x0A\x0C\x09\x0A\x0A\x0A\xFF\xDB\x00\x43\x01\x02\x02\x02\x02\x02\x02\x05\x03\x03\x05\x0A\x07\x06\x07\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x0A\xFF\xC0\x00\x11\x08\x00\x08\x00\x10\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xC4\x00\x1F\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\xFF\xC4\x00\xB5\x10\x00\x02\x01\x03\x03\x02\x04\x03\x05\x05\x04\x04\x00\x00\x01\x7D\x01\x02\x03\x00\x04\x11\x05\x12\x21\x31\x41\x06\x13\x51\x61\x07\x22\x71\x14\x32\x81\x91\xA1\x08\x23\x42\xB1\xC1\x15\x52\xD1\xF0\x24\x33\x62\x72\x82\x09\x0A\x16\x17\x18\x19\x1A\x25\x26\x27\x28\x29\x2A\x34\x35\x36\x37\x38\x39\x3A\x43\x44\x45\x46\x47\x48\x49\x4A\x53\x54\x55\x56\x57\x58\x59\x5A\x63\x64\x65\x66\x67\x68\x69\x6A\x73\x74\x75\x76\x77\x78\x79\x7A\x83\x84\x85\x86\x87\x88\x89\x8A\x92\x93\x94\x95\x96\x97\x98\x99\x9A\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFF\xC4\x00\x1F\x01\x00\x03\x01\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\xFF\xC4\x00\xB5\x11\x00\x02\x01\x02\x04\x04\x03\x04\x07\x05\x04\x04\x00\x01\x02\x77\x00\x01\x02\x03\x11\x04\x05\x21\x31\x06\x12\x41\x51\x07\x61\x71\x13\x22\x32\x81\x08\x14\x42\x91\xA1\xB1\xC1\x09\x23\x33\x52\xF0\x15\x62\x72\xD1\x0A\x16\x24\x34\xE1\x25\xF1\x17\x18\x19\x1A\x26\x27\x28\x29\x2A\x35\x36\x37\x38\x39\x3A\x43\x44\x45\x46\x47\x48\x49\x4A\x53\x54\x55\x56\x57\x58\x59\x5A\x63\x64\x65\x66\x67\x68\x69\x6A\x73\x74\x75\x76\x77\x78\x79\x7A\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x92\x93\x94\x95\x96\x97\x98\x99\x9A\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00\xCF\xA2\x8A\x2B\xF9\x5C\xFE\xD8\x3F\xFF\xD9";
    return std::string(kBytes, sizeof(kBytes) - 1);
}
bool Near(COLORREF a, COLORREF b) {
    return abs(GetRValue(a) - GetRValue(b)) <= 4 && abs(GetGValue(a) - GetGValue(b)) <= 4 &&
           abs(GetBValue(a) - GetBValue(b)) <= 4;
}

// A JPEG image: converted by the shipped image library into a bitmap (its
// scratch file deleted), stretched like any other; without the library it
// is no readable bitmap.
TEST_F(PackageImages, JpegThroughTheImageLibrary) {
    AddBitmap(201, "photo.bmp", SolidJpeg());
    AddBitmap(202, "cut.bmp", SolidJpeg().substr(0, 200));
    HBITMAP b = nullptr;
    ASSERT_EQ(nullptr, g_JpegLibrary.Module);
    EXPECT_EQ(kImageUnreadable, LoadImageById(201, 0, 0, &b, nullptr)) << "no image library";
    EXPECT_EQ(nullptr, b);

    // The library's file goes when it is unloaded: load a copy.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dll(exe);
    dll = dll.substr(0, dll.find_last_of('\\') + 1) + "libraries\\zelvan-image.dll";
    std::string copy = folder + "image.dll";
    ASSERT_TRUE(CopyFileA(dll.c_str(), copy.c_str(), FALSE)) << dll;
    ASSERT_TRUE(LoadJpegLibrary(copy.c_str()));
    auto bitmapsInPrivateFolder = [] {
        int n = 0;
        WIN32_FIND_DATAA found;
        std::string pattern = wintest::Str(g_Setup.Res.PrivateFolder) + "*.bmp";
        HANDLE h = g_Setup.Res.PrivateFolder.Length ? FindFirstFileA(pattern.c_str(), &found) : INVALID_HANDLE_VALUE;
        if (h == INVALID_HANDLE_VALUE) return 0;
        do n++;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    };
    int before = bitmapsInPrivateFolder();

    int32_t width = 0;
    ASSERT_EQ(kImageLoaded, LoadImageById(201, 0, 0, &b, &width));
    EXPECT_EQ(16, width);
    EXPECT_EQ(8, SizeOf(b).height);
    EXPECT_TRUE(Near(RGB(200, 100, 50), PixelOf(b, 3, 3))) << std::hex << PixelOf(b, 3, 3);
    DeleteObject(b);
    ASSERT_EQ(kImageLoaded, LoadImageById(201, 32, 4, &b, &width));
    EXPECT_EQ(32, width);
    EXPECT_EQ(4, SizeOf(b).height);
    DeleteObject(b);
    EXPECT_EQ(kImageUnreadable, LoadImageById(202, 0, 0, &b, nullptr)) << "a damaged JPEG";
    // No converted file is left in the private folder; the JPEG stays.
    EXPECT_NE(0u, g_Setup.Res.PrivateFolder.Length);
    EXPECT_EQ(before, bitmapsInPrivateFolder());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "photo.bmp").c_str()));
    UnloadJpegLibrary();
}

}  // namespace
