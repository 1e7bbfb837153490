// The background's off-screen bitmap: the gradient, the picture and the
// texts drawn into it, and its copy to the window.
#include "graphics/background.h"

#include "foundation/state/setup_state.h"
#include "format/resource_layout.h"
#include "format/toc_bits.h"
#include "graphics/background_layout.h"
#include "graphics/gradient.h"
#include "graphics/picture.h"
#include "graphics/slideshow.h"

namespace {

BackgroundArea g_Area;
HBITMAP g_Bitmap = nullptr;
HGDIOBJ g_OldBitmap = nullptr;

int32_t Width() { return g_Area.Right; }
int32_t Height() { return g_Area.Bottom; }

// Reads the picture from where start-up left it: the prepared bitmap file
// (a JPEG converted, or a compressed bitmap expanded) or the plain bitmap
// inside the executable. The prepared file stays until the clean-up, so a
// display change draws the picture again.
int32_t ReadBackgroundPicture(LoadedBitmap& picture) {
    const ResourceState& r = g_Setup.Res;
    if (r.BackgroundPicturePath.Length)
        return LoadBitmapFile(((ByteString&)r.BackgroundPicturePath).CStr(), picture);
    if (r.PlainPictureSize)
        return LoadBitmapRange(((ByteString&)g_Setup.ExePath).CStr(), r.PlainPictureOffset, r.PlainPictureSize,
                               picture);
    return kBitmapNoFile;
}

// The picture drawn at `box`, transparently or copied.
void DrawPictureAt(HDC dc, const BackgroundBox& box, const LoadedBitmap& picture, bool transparent) {
    if (transparent)
        DrawTransparent(box.X, box.Y, box.Width, box.Height, picture);
    else
        DrawPictureOpaque(dc, box.X, box.Y, box.Width, box.Height, picture);
}

// One text of the background in its font.
HFONT MakeTextFont(BackgroundText text) {
    const BackgroundFont& f = kBackgroundFonts[text];
    return CreateFontA(f.Height, f.Width, 0, 0, f.Weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, kBackgroundFontFace);
}

}  // namespace

void DrawGradient(HDC dc, uint32_t from, uint32_t to, int32_t endRow, int32_t steps, int32_t startRow) {
    int32_t height = Height();
    if (endRow > height) endRow = height;
    if (startRow < 0) startRow = 0;
    if (endRow <= startRow) return;
    uint32_t* rows = new uint32_t[(uint32_t)endRow];
    GradientRows(from, to, endRow, steps, startRow, rows, endRow);
    for (int32_t y = startRow; y < endRow; ++y) {
        HBRUSH brush = CreateSolidBrush((COLORREF)rows[y]);
        RECT r = {0, y, Width(), y + 1};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    delete[] rows;
}

void DrawBackgroundPicture(HDC dc) {
    if (g_Setup.PackageHeader.ReadU32BE(layout::res::kPicturePresent) == 0) return;
    LoadedBitmap picture;
    if (ReadBackgroundPicture(picture) != kBitmapOk) return;  // left out; the rest is drawn
    const Toc& t = g_Setup.Toc;
    uint32_t options = t.BackgroundOptions;
    bool transparent = (options & kBgBlackTransparent) != 0;
    BackgroundBox first = PlaceBackgroundPicture(Width(), Height(), picture.Width(), picture.Height(), t.PictureX,
                                                 t.PictureY, options);
    DrawPictureAt(dc, first, picture, transparent);
    if (!(options & kBgTilePicture) || (options & kBgStretchPicture)) return;
    TileGrid grid = BackgroundTiles(Width(), Height(), first.Width, first.Height);
    for (int32_t i = 1; i < grid.Count(); i++) {
        BackgroundBox tile = grid.Tile(i);
        // A transparent tile lets its own part of the background show
        // through; an opaque one is a copy of the first.
        if (transparent)
            DrawPictureAt(dc, tile, picture, true);
        else
            BitBlt(dc, tile.X, tile.Y, tile.Width, tile.Height, dc, 0, 0, SRCCOPY);
    }
}

void DrawBackgroundTexts(HDC dc) {
    const Toc& t = g_Setup.Toc;
    const ByteString* texts[3] = {&t.BackgroundTitle, &t.BackgroundSubtitle, &t.CornerText};
    BackgroundTextSettings s;
    s.HasTitle = t.BackgroundTitle.Length != 0;
    s.HasSubtitle = t.BackgroundSubtitle.Length != 0;
    s.HasCorner = t.CornerText.Length != 0;
    s.TitleColour = t.TitleColour;
    s.TitleShadow = t.TitleShadowColour;
    s.SubtitleColour = t.SubtitleColour;
    s.SubtitleShadow = t.SubtitleShadowColour;
    s.CornerColour = t.CornerColour;
    HFONT fonts[3] = {MakeTextFont(kTitleText), MakeTextFont(kSubtitleText), MakeTextFont(kCornerText)};
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, fonts[kTitleText]);
    int32_t titleHeight = 0;
    SIZE size = {};
    if (s.HasTitle && GetTextExtentPoint32A(dc, (const char*)texts[kTitleText]->Data, (int)texts[kTitleText]->Length,
                                            &size))
        titleHeight = size.cy;
    TextDrawing plan[kMaxTextDrawings];
    int32_t n = PlanBackgroundTexts(s, titleHeight, Width(), Height(), plan);
    for (int32_t i = 0; i < n; i++) {
        const TextDrawing& d = plan[i];
        const ByteString* text = texts[d.Text];
        SelectObject(dc, fonts[d.Text]);
        SetTextColor(dc, (COLORREF)d.Colour);
        SetTextAlign(dc, d.RightBottom ? (TA_RIGHT | TA_BOTTOM) : (TA_LEFT | TA_TOP));
        TextOutA(dc, d.X, d.Y, (const char*)text->Data, (int)text->Length);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    for (HFONT f : fonts)
        if (f) DeleteObject(f);
}

bool BuildBackground(HWND window, const BackgroundArea& area) {
    DestroyBackground();
    g_Area = area;
    HDC windowDc = GetDC(window);
    if (!windowDc) return false;
    HDC dc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(windowDc, GetSystemMetrics(SM_CXSCREEN),
                                                 GetSystemMetrics(SM_CYSCREEN))
                        : nullptr;
    if (!bitmap) {
        if (dc) DeleteDC(dc);
        ReleaseDC(window, windowDc);
        return false;
    }
    g_Bitmap = bitmap;
    g_OldBitmap = SelectObject(dc, bitmap);
    g_Setup.BackgroundDc = dc;
    const Toc& t = g_Setup.Toc;
    int32_t height = Height();
    int64_t split64 = GradientSplitRow(t.GradientMiddlePosition, height);
    int32_t split = split64 > height ? height : (int32_t)split64;
    // The upper part's divisor is S even where S lies below the last row
    // (a middle position above 100): only the rows that exist are filled.
    DrawGradient(dc, t.GradientTop, t.GradientMiddle, split, (int32_t)(split64 > 0x7FFFFFFF ? 0x7FFFFFFF : split64),
                 0);
    DrawGradient(dc, t.GradientMiddle, t.GradientBottom, height, height - split - 1, split);
    DrawBackgroundPicture(dc);
    DrawBackgroundTexts(dc);
    bool copied = BitBlt(windowDc, 0, 0, Width(), Height(), dc, 0, 0, SRCCOPY) != 0;
    ReleaseDC(window, windowDc);
    if (!copied) DestroyBackground();
    return copied;
}

bool PaintBackground(HDC dc) {
    HDC source = (HDC)g_Setup.BackgroundDc;
    if (!source) return false;
    BitBlt(dc, 0, 0, Width(), Height(), source, 0, 0, SRCCOPY);
    return true;
}

void DestroyBackground() {
    DropSlideBackup();  // it is a copy of this bitmap's pixels
    HDC dc = (HDC)g_Setup.BackgroundDc;
    if (dc) {
        if (g_OldBitmap) SelectObject(dc, g_OldBitmap);
        DeleteDC(dc);
    }
    if (g_Bitmap) DeleteObject(g_Bitmap);
    g_Bitmap = nullptr;
    g_OldBitmap = nullptr;
    g_Setup.BackgroundDc = nullptr;
}

const BackgroundArea& CurrentBackgroundArea() { return g_Area; }
