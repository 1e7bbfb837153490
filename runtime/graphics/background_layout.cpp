// The picture's placement, the tile grid and the texts' places.
#include "graphics/background_layout.h"

#include "format/toc_bits.h"

const BackgroundFont kBackgroundFonts[3] = {{28, 18, 600}, {16, 9, 700}, {14, 8, 700}};
const char kBackgroundFontFace[] = "Times New Roman";

namespace {

// x or y of a picture of `size` on a side of `side`: the low 31 bits of
// `word`, from the far edge when bit 31 is set. In 64 bits, then clamped,
// so that no distance wraps round.
int32_t Coordinate(uint32_t word, int32_t side, int32_t size) {
    int64_t distance = word & ~kFromFarEdge;
    int64_t v = (word & kFromFarEdge) ? (int64_t)side - size - distance : distance;
    if (v < INT32_MIN) v = INT32_MIN;
    if (v > INT32_MAX) v = INT32_MAX;
    return (int32_t)v;
}

// How many tiles of `tile` cover `side` (the last one cut off).
int32_t TilesAcross(int32_t side, int32_t tile) {
    if (side <= 0 || tile <= 0) return 0;
    return (int32_t)(((int64_t)side + tile - 1) / tile);
}

}  // namespace

BackgroundBox PlaceBackgroundPicture(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight,
                                     uint32_t x, uint32_t y, uint32_t options) {
    BackgroundBox b;
    if (options & kBgStretchPicture) {
        b.Width = width;
        b.Height = height;
        return b;
    }
    b.Width = pictureWidth;
    b.Height = pictureHeight;
    if (options & kBgTilePicture) return b;
    b.X = Coordinate(x, width, pictureWidth);
    b.Y = Coordinate(y, height, pictureHeight);
    return b;
}

TileGrid BackgroundTiles(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight) {
    TileGrid g;
    g.Columns = TilesAcross(width, tileWidth);
    g.Rows = TilesAcross(height, tileHeight);
    if (g.Columns == 0 || g.Rows == 0) g.Columns = g.Rows = 0;
    g.TileWidth = tileWidth;
    g.TileHeight = tileHeight;
    return g;
}

BackgroundBox TileGrid::Tile(int32_t i) const {
    BackgroundBox b;
    if (Columns <= 0) return b;
    b.X = (i % Columns) * TileWidth;
    b.Y = (i / Columns) * TileHeight;
    b.Width = TileWidth;
    b.Height = TileHeight;
    return b;
}

int32_t PlanBackgroundTexts(const BackgroundTextSettings& s, int32_t titleHeight, int32_t width, int32_t height,
                            TextDrawing out[kMaxTextDrawings]) {
    int32_t n = 0;
    int32_t t = s.HasTitle ? titleHeight : 0;
    // One row per text and its shadow: shown when, colour, shadow, places.
    const struct {
        bool shown;
        BackgroundText text;
        uint32_t colour, shadow;
        int32_t x, y;  // the text; its shadow is 2 right and 1 down
    } rows[] = {
        {s.HasTitle, kTitleText, s.TitleColour, s.TitleShadow, 10, 10},
        {s.HasSubtitle, kSubtitleText, s.SubtitleColour, s.SubtitleShadow, 10, t + 15},
    };
    for (const auto& r : rows) {
        if (!r.shown) continue;
        if (r.shadow != kNoShadow) out[n++] = {r.text, r.shadow, r.x + 2, r.y + 1, false};
        out[n++] = {r.text, r.colour, r.x, r.y, false};
    }
    if (s.HasCorner) out[n++] = {kCornerText, s.CornerColour, width - 10, height - 8, true};
    return n;
}
