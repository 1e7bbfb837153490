// The background's arithmetic: where the picture goes (own place, from the
// right or bottom edge, stretched, tiled), the tile grid, and the places,
// colours and order of the texts and their shadows.
#include <gtest/gtest.h>

#include <vector>

#include "format/toc_bits.h"
#include "graphics/background_layout.h"

namespace {

// Checks the background's layout as plain numbers on a 1024 x 768 area, without a window or any
// drawing. Picture places and tile grids are compared field by field with tables, and the grid is
// also checked by counting how often its boxes cover a pixel. For the texts, Plan turns the
// planner's output array into a vector of Drawing, whose comparison and print operators let one
// EXPECT_EQ check content, number and order together.
TEST(BackgroundLayout, PicturePlacement) {
    // The flag is bit 31 and the lower 31 bits hold the distance, so R | 10 with a picture 200
    // wide gives x = 1024 - 200 - 10 = 814.
    const uint32_t R = kFromFarEdge;
    struct {
        const char* name;
        uint32_t x, y, options;
        int32_t ex, ey, ew, eh;
    } const cases[] = {
        {"own place", 30, 40, 0, 30, 40, 200, 100},
        {"from the right, distance 10", R | 10, 40, 0, 1024 - 200 - 10, 40, 200, 100},
        {"from the bottom, distance 8", 30, R | 8, 0, 30, 768 - 100 - 8, 200, 100},
        {"from both edges, distance 0", R, R, 0, 824, 668, 200, 100},
        {"bit 31 alone is a distance of 0", R, 0, 0, 824, 0, 200, 100},
        {"stretched: the whole background", R | 10, 40, kBgStretchPicture, 0, 0, 1024, 768},
        {"tiled: own size at the origin", 30, 40, kBgTilePicture, 0, 0, 200, 100},
        {"stretch wins over tile", 30, 40, kBgStretchPicture | kBgTilePicture, 0, 0, 1024, 768},
        {"transparency changes no place", 30, 40, kBgBlackTransparent, 30, 40, 200, 100},
        {"from the right past the left edge", R | 2000, 0, 0, 1024 - 200 - 2000, 0, 200, 100},
        // the largest distance does not wrap round into a positive place
        {"largest distance from the bottom", 0, R | 0x7FFFFFFF, 0, 0, 768 - 100 - 0x7FFFFFFF, 200, 100},
    };
    for (const auto& c : cases) {
        BackgroundBox b = PlaceBackgroundPicture(1024, 768, 200, 100, c.x, c.y, c.options);
        EXPECT_EQ(c.ex, b.X) << c.name;
        EXPECT_EQ(c.ey, b.Y) << c.name;
        EXPECT_EQ(c.ew, b.Width) << c.name;
        EXPECT_EQ(c.eh, b.Height) << c.name;
    }
    // The picture placed from the right with distance 10 ends 10 pixels
    // before the right edge.
    BackgroundBox b = PlaceBackgroundPicture(1024, 768, 200, 100, R | 10, 0, 0);
    EXPECT_EQ(1014, b.X + b.Width);
}

// Columns and rows are rounded up so that a partly visible tile still counts: 1024 / 100 gives 11
// and 768 / 100 gives 8. A zero width gives no tiles at all, and a tile width of zero must not
// lead to a division.
TEST(BackgroundLayout, TileGrid) {
    struct {
        const char* name;
        int32_t width, height, tw, th, columns, rows;
    } const cases[] = {
        {"100 x 100 on 1024 x 768", 1024, 768, 100, 100, 11, 8},
        {"exact fit", 1000, 700, 100, 100, 10, 7},
        {"one pixel more", 1001, 701, 100, 100, 11, 8},
        {"tile larger than the background", 50, 40, 100, 100, 1, 1},
        {"empty tile", 1024, 768, 0, 100, 0, 0},
        {"empty background", 0, 768, 100, 100, 0, 0},
    };
    for (const auto& c : cases) {
        TileGrid g = BackgroundTiles(c.width, c.height, c.tw, c.th);
        EXPECT_EQ(c.columns, g.Columns) << c.name;
        EXPECT_EQ(c.rows, g.Rows) << c.name;
        EXPECT_EQ(c.columns * c.rows, g.Count()) << c.name;
    }
    // This grid has 11 x 8 = 88 tiles, so the last index is 87: column 87 % 11 = 10 and row 87 /
    // 11 = 7, which puts it at (1000, 700).
    TileGrid g = BackgroundTiles(1024, 768, 100, 100);
    // Row by row from the top: tile 1 is the second of the first row, tile
    // 11 the first of the second row, the last one cut off at both edges.
    const struct {
        int32_t i, x, y;
    } tiles[] = {{0, 0, 0}, {1, 100, 0}, {10, 1000, 0}, {11, 0, 100}, {87, 1000, 700}};
    for (const auto& t : tiles) {
        BackgroundBox b = g.Tile(t.i);
        EXPECT_EQ(t.x, b.X) << t.i;
        EXPECT_EQ(t.y, b.Y) << t.i;
        // The box keeps the full tile size even where the tile reaches past the edge; cutting it
        // off is left to the caller.
        EXPECT_EQ(100, b.Width);
        EXPECT_EQ(100, b.Height);
    }
    // Every pixel of the background is covered by exactly one tile.
    std::vector<int> cover((size_t)1024 * 768, 0);
    // The loops stop at 768 and 1024 because edge tiles reach beyond the background, and without
    // these limits the index would run into the next row or past the vector.
    for (int32_t i = 0; i < g.Count(); i++) {
        BackgroundBox b = g.Tile(i);
        for (int32_t y = b.Y; y < b.Y + b.Height && y < 768; y++)
            for (int32_t x = b.X; x < b.X + b.Width && x < 1024; x++) cover[(size_t)y * 1024 + x]++;
    }
    // Looks at every 997th pixel. As 997 is odd, it shares no factor with the row length 1024, so
    // the samples move through different columns instead of staying in one.
    for (size_t p = 0; p < cover.size(); p += 997) ASSERT_EQ(1, cover[p]) << p;
}

struct Drawing {
    BackgroundText text;
    uint32_t colour;
    int32_t x, y;
    bool rightBottom;
    // Needed for comparing whole vectors in TextPlan: a wrong order or a drawing too many fails as
    // surely as a wrong colour.
    bool operator==(const Drawing& o) const {
        return text == o.text && colour == o.colour && x == o.x && y == o.y && rightBottom == o.rightBottom;
    }
};
// Lets GoogleTest print a Drawing readably on failure. It has to stay in the namespace of Drawing
// to be found, and std::dec follows the colour so that the coordinates are not printed in
// hexadecimal.
std::ostream& operator<<(std::ostream& o, const Drawing& d) {
    return o << "{text " << d.text << ", colour " << std::hex << d.colour << std::dec << ", " << d.x << ", " << d.y
             << (d.rightBottom ? ", right-bottom}" : "}");
}

// Only the first n entries of the array are copied, n being the planner's return value;
// kMaxTextDrawings is the room it is given.
std::vector<Drawing> Plan(const BackgroundTextSettings& s, int32_t titleHeight) {
    TextDrawing out[kMaxTextDrawings];
    int32_t n = PlanBackgroundTexts(s, titleHeight, 1024, 768, out);
    std::vector<Drawing> v;
    for (int32_t i = 0; i < n; i++) v.push_back({out[i].Text, out[i].Colour, out[i].X, out[i].Y, out[i].RightBottom});
    return v;
}

TEST(BackgroundLayout, TextPlan) {
    // Each colour here is different, so a text drawn with another's colour or shadow shows up in
    // the comparison.
    BackgroundTextSettings all;
    all.HasTitle = all.HasSubtitle = all.HasCorner = true;
    all.TitleColour = 0x0000FF;
    all.TitleShadow = 0x000001;
    all.SubtitleColour = 0x00FF00;
    all.SubtitleShadow = 0x000002;
    all.CornerColour = 0xFF0000;
    BackgroundTextSettings white = all;
    white.TitleShadow = kNoShadow;
    white.SubtitleShadow = kNoShadow;
    BackgroundTextSettings noTitle = all;
    noTitle.HasTitle = false;
    // Left at its defaults, which must mean no texts, as the last row expects an empty plan.
    BackgroundTextSettings none;
    struct {
        const char* name;
        BackgroundTextSettings s;
        int32_t titleHeight;
        // Listed in drawing order, each shadow before its text so that the text lies on top. A
        // shadow is 2 to the right and 1 down: (10, 10) becomes (12, 11). The subtitle stands at
        // 15 plus the title's height, 15 + 32 = 47. The corner text is placed by its right-bottom
        // point, 1024 - 10 = 1014 and 768 - 8 = 760.
        std::vector<Drawing> expected;
    } const cases[] = {
        {"all three with shadows, title 32 high",
         all,
         32,
         {{kTitleText, 0x000001, 12, 11, false},
          {kTitleText, 0x0000FF, 10, 10, false},
          {kSubtitleText, 0x000002, 12, 48, false},
          {kSubtitleText, 0x00FF00, 10, 47, false},
          {kCornerText, 0xFF0000, 1014, 760, true}}},
        {"white shadows draw none",
         white,
         32,
         {{kTitleText, 0x0000FF, 10, 10, false},
          {kSubtitleText, 0x00FF00, 10, 47, false},
          {kCornerText, 0xFF0000, 1014, 760, true}}},
        // without a title its measured height does not count
        {"subtitle without a title at y = 15",
         noTitle,
         32,
         {{kSubtitleText, 0x000002, 12, 16, false},
          {kSubtitleText, 0x00FF00, 10, 15, false},
          {kCornerText, 0xFF0000, 1014, 760, true}}},
        {"no texts", none, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Plan(c.s, c.titleHeight)) << c.name;
}

TEST(BackgroundLayout, Fonts) {
    EXPECT_STREQ("Times New Roman", kBackgroundFontFace);
    // Literal values, so that a change to the font table fails here; the index printed names the
    // entry.
    const BackgroundFont expected[3] = {{28, 18, 600}, {16, 9, 700}, {14, 8, 700}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(expected[i].Height, kBackgroundFonts[i].Height) << i;
        EXPECT_EQ(expected[i].Width, kBackgroundFonts[i].Width) << i;
        EXPECT_EQ(expected[i].Weight, kBackgroundFonts[i].Weight) << i;
    }
}

}  // namespace
