// The slide files the setup may delete: only its own, in its temporary folder.
#include <gtest/gtest.h>

#include "graphics/slide_files.h"

namespace {

TEST(SlideFiles, OnlyFilesInTheSetupsTemporaryFolder) {
    const char* temp = "C:\\Users\\u\\Temp\\zs1234";
    struct Case {
        const char* path;
        const char* folder;
        bool own;
    } cases[] = {
        {"C:\\Users\\u\\Temp\\zs1234\\slide1.bmp", temp, true},
        {"c:\\users\\U\\temp\\ZS1234\\sub\\slide.bmp", temp, true},       // letters without case
        {"C:\\Users\\u\\Temp\\zs1234\\slide.bmp", "C:\\Users\\u\\Temp\\zs1234\\", true},
        {"C:\\Program Files\\Product\\picture.bmp", temp, false},        // an installed file
        {"C:\\Users\\u\\Temp\\zs12345\\slide.bmp", temp, false},         // a sibling folder with the name as prefix
        {"C:\\Users\\u\\Temp\\zs1234\\..\\other.bmp", temp, false},       // climbs out
        {"C:\\Users\\u\\Temp\\zs1234", temp, false},                     // the folder itself
        {"slide.bmp", temp, false},                                     // relative
        {"<InstallDir>\\slide.bmp", temp, false},                       // unexpanded
        {"", temp, false},
        {"C:\\Users\\u\\Temp\\zs1234\\slide.bmp", "", false},           // no temporary folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSetupTemporaryFile(c.path, c.folder), c.own) << c.path << " in " << c.folder;
}

}  // namespace

// Centred at its own size, each half rounded down on its own.
TEST(SlideFiles, PlaceSlideCentresWithHalvesRoundedDown) {
    struct Case {
        int32_t areaW, areaH, w, h, x, y;
    } cases[] = {
        {1024, 768, 300, 200, 362, 284},  // even sizes
        {1024, 768, 301, 201, 362, 284},  // odd picture: 512 - 150, 384 - 100
        {1023, 767, 300, 200, 361, 283},  // odd area: 511 - 150, 383 - 100
        {1023, 767, 301, 201, 361, 283},
        {640, 480, 800, 600, -80, -60},   // larger than the background
        {640, 480, 0, 0, 320, 240},
    };
    for (const Case& c : cases) {
        SlideBox b = PlaceSlide(c.areaW, c.areaH, c.w, c.h);
        EXPECT_EQ(b.X, c.x) << c.areaW << "x" << c.areaH << " " << c.w << "x" << c.h;
        EXPECT_EQ(b.Y, c.y) << c.areaW << "x" << c.areaH << " " << c.w << "x" << c.h;
        EXPECT_EQ(b.Width, c.w);
        EXPECT_EQ(b.Height, c.h);
    }
}
