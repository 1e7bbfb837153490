// The background gradient's row colours, computed by hand from the stepping
// rule (fill, then step by d / steps with the remainder carried), with the
// middle position at 0, 100, above 100 and where the lower part has one row.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/gradient.h"

namespace {

const uint32_t kCanary = 0xC0FFEE55u;

// The rows of a background of `height`, with a canary after the last row.
std::vector<uint32_t> Rows(uint32_t top, uint32_t middle, uint32_t bottom, uint32_t position, int32_t height) {
    std::vector<uint32_t> rows((size_t)height + 1, kCanary);
    BackgroundGradientRows(top, middle, bottom, position, height, rows.data());
    EXPECT_EQ(kCanary, rows.back()) << "written past the last row";
    rows.pop_back();
    return rows;
}

TEST(Gradient, HandComputedRows) {
    struct {
        const char* name;
        uint32_t top, middle, bottom, position;
        std::vector<uint32_t> rows;
    } const cases[] = {
        // red 0 -> 10 over 4 rows, then 10 -> 0 over 4 rows with divisor 3;
        // green 255 -> 0 over 4; blue 0 -> 48 in the lower part
        {"middle 50",
         0x00FF00,
         0x00000A,
         0x300000,
         50,
         {0x00FF00, 0x00C002, 0x008005, 0x004007, 0x00000A, 0x100007, 0x200004, 0x300000}},
        // no upper part; the lower part over all 8 rows with divisor 7
        {"middle 0", 0x0000FF, 0x00000A, 0x000000, 0, {10, 9, 8, 6, 5, 3, 2, 0}},
        // no lower part; the upper part over all 8 rows with divisor 8
        {"middle 100", 0x000000, 0x00000A, 0x0000FF, 100, {0, 1, 2, 3, 5, 6, 7, 8}},
        // S = 88 x 8 / 100 = 7: a lower part of one row, divisor 0: the bottom colour
        {"lower part of one row", 0x000000, 0x000007, 0x0000FF, 88, {0, 1, 2, 3, 4, 5, 6, 0xFF}},
        // S = 16: the upper part's divisor 16, only the 8 existing rows filled
        {"middle 200", 0x000000, 0x00000A, 0x0000FF, 200, {0, 0, 1, 1, 2, 3, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> rows = Rows(c.top, c.middle, c.bottom, c.position, 8);
        EXPECT_EQ(c.rows, rows) << c.name;
    }
}

TEST(Gradient, FiftyPercentOnSixHundredRows) {
    std::vector<uint32_t> rows = Rows(0xFFFFFF, 0x808080, 0x000000, 50, 600);
    EXPECT_EQ(0xFFFFFFu, rows[0]);
    EXPECT_NE(0x808080u, rows[299]);  // the upper part stays one step short
    EXPECT_EQ(0x818181u, rows[299]);
    EXPECT_EQ(0x808080u, rows[300]);
    EXPECT_EQ(0x000000u, rows[599]);
    for (int i = 1; i < 600; i++) EXPECT_LE(rows[i] & 0xFF, rows[i - 1] & 0xFF) << i;
}

TEST(Gradient, OneRowAndNoRows) {
    EXPECT_EQ(std::vector<uint32_t>{0x0000FFu}, Rows(0xFF0000, 0x00FF00, 0x0000FF, 0, 1));
    EXPECT_EQ(std::vector<uint32_t>{0xFF0000u}, Rows(0xFF0000, 0x00FF00, 0x0000FF, 100, 1));
    EXPECT_TRUE(Rows(0xFF0000, 0x00FF00, 0x0000FF, 50, 0).empty());
}

TEST(Gradient, OnePartAlone) {
    // the high byte of a colour is not part of it
    std::vector<uint32_t> rows(4, kCanary);
    GradientRows(0xFF000000u, 0xFF000003u, 4, 3, 0, rows.data(), 4);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), rows);
    // rows outside the buffer are stepped over, not written
    std::vector<uint32_t> part(3, kCanary);
    GradientRows(0, 30, 5, 10, -2, part.data(), 3);
    EXPECT_EQ((std::vector<uint32_t>{6, 9, 12}), part);
}

}  // namespace
