// The file-version refinement of the DirectX detection.
#include <gtest/gtest.h>

#include "sysinfo/directx.h"

namespace {

// Feeds RefineDirectX8 a base of 8.0 with two packed file versions and a flag: the first version
// can raise the result to 8.1, the second raises it to 8.2 and wins over the first, and the flag
// gives 9.0.
TEST(DirectXRefinement, Thresholds) {
    const uint32_t v80 = MakeDirectXVersion(8, 0), v81 = MakeDirectXVersion(8, 1), v82 = MakeDirectXVersion(8, 2);
    EXPECT_EQ(RefineDirectX8(v80, 0, 0, false), v80);
    EXPECT_EQ(RefineDirectX8(v80, FileVersion64(4, 8, 1, 881), 0, false), v81);
    EXPECT_EQ(RefineDirectX8(v80, FileVersion64(4, 8, 1, 880), 0, false), v80);
    EXPECT_EQ(RefineDirectX8(v80, FileVersion64(5, 1, 2600, 881), 0, false), v81);
    EXPECT_EQ(RefineDirectX8(v80, FileVersion64(5, 1, 2600, 880), 0, false), v80);
    EXPECT_EQ(RefineDirectX8(v80, FileVersion64(6, 0, 0, 0), 0, false), v80);  // other majors do not count
    EXPECT_EQ(RefineDirectX8(v80, 0, FileVersion64(4, 9, 0, 134), false), v82);
    EXPECT_EQ(RefineDirectX8(v80, 0, FileVersion64(5, 2, 3677, 134), false), v82);
    EXPECT_EQ(RefineDirectX8(v80, 0, FileVersion64(5, 2, 3677, 133), false), v80);
    EXPECT_EQ(RefineDirectX8(v80, FileVersion64(4, 8, 1, 881), FileVersion64(4, 9, 0, 134), false), v82);
    EXPECT_EQ(RefineDirectX8(v80, 0, 0, true), MakeDirectXVersion(9, 0));
}

TEST(DirectXRefinement, VersionNumbers) {
    // The minor number sits in the high word, so compared as plain integers 9.0 (0x00000009) would
    // rank below 8.1 (0x00010008).
    EXPECT_EQ(MakeDirectXVersion(8, 1), 0x00010008u);
    EXPECT_EQ(FileVersion64(5, 1, 2600, 881), 0x000500010A280371ull);
}

}  // namespace
