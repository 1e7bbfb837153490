// Where the background's picture and texts go: the arithmetic of the
// painting, kept apart from the drawing so that it is tested on the host.
// The window side (background_win.cpp) measures the title, asks these
// functions for the places and draws.
//
// Picture placement (options are the background option word,
// format/toc_bits.h): stretched, the picture covers the whole background
// from (0, 0); tiled, it is drawn at its own size at (0, 0) and repeated over
// a grid of tiles, the last column and row cut off at the edges; otherwise it
// is drawn at its own size at (x, y). Bit 31 of x measures x from the right
// edge (x = width - picture width - distance), bit 31 of y measures y from
// the bottom edge; the low 31 bits are the distance.
//
// Texts, all in "Times New Roman": the title at (10, 10) with its shadow at
// (12, 11); the subtitle at (10, T + 15) with its shadow at (12, T + 16),
// T being the title's drawn height (0 without a title); the corner text with
// its right edge 10 pixels from the background's right edge and its bottom
// 8 pixels from the bottom edge. A shadow colour of 0xFFFFFF is no shadow;
// an empty text is not drawn; the shadow goes first, under the text.
#pragma once

#include <cstdint>

static const uint32_t kFromFarEdge = 0x80000000u;  // bit 31 of the picture's x or y
static const uint32_t kNoShadow = 0xFFFFFFu;

// A rectangle of the background, in pixels.
struct BackgroundBox {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// The first drawing of the picture of `pictureWidth` x `pictureHeight` on a
// background of `width` x `height`.
BackgroundBox PlaceBackgroundPicture(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight,
                                     uint32_t x, uint32_t y, uint32_t options);

// The tiles that cover a background: Columns x Rows tiles of the picture's
// size, tile (c, r) at (c x tile width, r x tile height). Tile (0, 0) is the
// first drawing; the others repeat it. No tiles for an empty background or
// an empty tile.
struct TileGrid {
    int32_t Columns = 0, Rows = 0;
    int32_t TileWidth = 0, TileHeight = 0;
    int32_t Count() const { return Columns * Rows; }
    // Tile i (0 .. Count() - 1), row by row from the top: its rectangle.
    BackgroundBox Tile(int32_t i) const;
};
TileGrid BackgroundTiles(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight);

// The three texts and their fonts.
enum BackgroundText : int32_t { kTitleText = 0, kSubtitleText = 1, kCornerText = 2 };
struct BackgroundFont {
    int32_t Height, Width, Weight;
};
extern const BackgroundFont kBackgroundFonts[3];  // by BackgroundText
extern const char kBackgroundFontFace[];          // "Times New Roman"

// The settings that decide the texts' drawing (COLORREF colours).
struct BackgroundTextSettings {
    bool HasTitle = false, HasSubtitle = false, HasCorner = false;  // the text is not empty
    uint32_t TitleColour = 0, TitleShadow = kNoShadow;
    uint32_t SubtitleColour = 0, SubtitleShadow = kNoShadow;
    uint32_t CornerColour = 0;
};

// One text drawing: which text, in which colour, at which point. A
// right-bottom one puts the text's right and bottom edges at the point
// (TA_RIGHT | TA_BOTTOM); the others its left and top edges.
struct TextDrawing {
    BackgroundText Text;
    uint32_t Colour;
    int32_t X, Y;
    bool RightBottom;
};
static const int32_t kMaxTextDrawings = 5;

// Fills `out` in drawing order and returns how many: the title's shadow and
// the title, the subtitle's shadow and the subtitle, the corner text, each
// present only when it is drawn. `titleHeight` is the title's drawn height;
// it counts only when there is a title.
int32_t PlanBackgroundTexts(const BackgroundTextSettings& s, int32_t titleHeight, int32_t width, int32_t height,
                            TextDrawing out[kMaxTextDrawings]);
