// Finding a package image by id (the first substitution pair that names it,
// then the first extracted bitmap of the resulting id) and the rule of when
// a loaded image is stretched.
#include <gtest/gtest.h>

#include <string>

#include "foundation/state/setup_state.h"
#include "package/package_images.h"
#include "package/resource_records.h"

namespace {

struct ImageLookup : ::testing::Test {
    void Bitmap(uint32_t id, const char* path) {
        BitmapResource* b = new BitmapResource;
        b->ImageId = id;
        b->Path.Assign(path);
        g_Setup.Res.Bitmaps.Insert(b, -1);
    }
    void Pair(uint32_t from, uint32_t to) {
        g_Setup.Res.Substitutions.Insert((void*)(uintptr_t)from, -1);
        g_Setup.Res.Substitutions.Insert((void*)(uintptr_t)to, -1);
    }
    void TearDown() override {
        for (int32_t i = 0; i < g_Setup.Res.Bitmaps.Count; i++) delete (BitmapResource*)g_Setup.Res.Bitmaps.At(i);
        g_Setup.Res.Bitmaps.Clear();
        g_Setup.Res.Substitutions.Clear();
    }
};

std::string PathOf(uint32_t id) {
    const ByteString* p = FindImageFile(id);
    return p ? std::string((const char*)p->Data, p->Length) : "(none)";
}

TEST_F(ImageLookup, SubstitutionThenFirstBitmap) {
    Bitmap(10, "ten.bmp");
    Bitmap(20, "twenty.bmp");
    Bitmap(20, "twenty-again.bmp");
    Bitmap(0xFFFFFFFFu, "all-ones.bmp");
    Pair(5, 20);
    Pair(5, 10);   // a later pair for the same id is not used
    Pair(20, 10);  // not applied twice: 5 -> 20, not 5 -> 20 -> 10
    Pair(7, 99);   // a replacement without a bitmap
    const struct {
        uint32_t id;
        const char* path;
    } cases[] = {
        {10, "ten.bmp"},          {20, "ten.bmp"},  // 20 itself is replaced by 10
        {5, "twenty.bmp"},        {7, "(none)"},    {99, "(none)"},
        {11, "(none)"},           {0xFFFFFFFFu, "all-ones.bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.path, PathOf(c.id)) << c.id;
}

TEST(ImageStretch, OnlyToAnotherSizeOfAtLeastOnePixel) {
    const struct {
        int32_t wantedWidth, wantedHeight, width, height;
        bool stretch;
    } cases[] = {
        {0, 0, 40, 30, false},  {40, 30, 40, 30, false}, {0, 30, 20, 30, false}, {40, 0, 40, 10, false},
        {-1, 60, 40, 30, false}, {80, 60, 40, 30, true}, {40, 31, 40, 30, true}, {1, 1, 40, 30, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stretch, ImageNeedsStretch(c.wantedWidth, c.wantedHeight, c.width, c.height))
            << c.wantedWidth << "x" << c.wantedHeight << " of " << c.width << "x" << c.height;
}

}  // namespace
