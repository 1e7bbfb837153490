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
