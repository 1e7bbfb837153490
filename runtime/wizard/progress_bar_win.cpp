// The drawn progress bar's GDI side (wizard/progress_bar.h): a memory
// context holding a bitmap of the bar's size, drawn whole and copied onto
// the parent in one blit.
#include <windows.h>

#include <cstdio>

#include "wizard/progress_bar.h"
#include "wizard/template_layout.h"

namespace {

RECT ToRect(const LayoutRect& r) {
    RECT out = {r.Left, r.Top, r.Right, r.Bottom};
    return out;
}

}  // namespace

// Contract: on failure nothing stays allocated and the bar is as after Release.
int32_t ProgressBar::Create(void* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                            uint32_t flags) {
    Release();
    if (width <= 0 || height <= 0) return kBarBadSize;
    Parent = parent;
    Left = x;
    Top = y;
    Right = x + width;
    Bottom = y + height;
    Position = 0;
    Flags = NormaliseBarFlags(flags);

    HDC screen = GetDC((HWND)parent);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    ReleaseDC((HWND)parent, screen);
    if (!dc) return kBarNoDc;
    if (!bitmap) {
        DeleteDC(dc);
        return kBarNoBitmap;
    }
    HBRUSH brush = CreateSolidBrush((COLORREF)colour);
    if (!brush) {
        DeleteObject(bitmap);
        DeleteDC(dc);
        return kBarNoBrush;
    }
    MemoryDc = dc;
    Bitmap = bitmap;
    Brush = brush;
    OldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    DrawEdge(dc, &all, EDGE_SUNKEN, BF_RECT);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    BlockWidth = (Flags & kBarBlocks) ? FitBlockWidth(width) : kDefaultBlockWidth;
    Redraw();
    return kBarOk;
}

void ProgressBar::SetPosition(int32_t percent) {
    if (!BarPositionValid(percent)) return;
    Position = percent;
    Redraw();
}

void ProgressBar::SetFlags(uint32_t flags) {
    Flags = NormaliseBarFlags(flags);
    BlockWidth = (Flags & kBarBlocks) ? FitBlockWidth(Width()) : kDefaultBlockWidth;
    Redraw();
}

// Contract: nothing when hidden or not created; else the inside is drawn
// anew and the whole bitmap is copied to (Left, Top) of the parent.
void ProgressBar::Redraw() {
    if (!MemoryDc || (Flags & kBarHidden)) return;
    HDC dc = (HDC)MemoryDc;
    int32_t width = Width(), height = Height();
    RECT inside = ToRect(BarInsideRect(width, height));
    FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
    if (Flags & kBarContinuous) {
        RECT fill = ToRect(BarFillRect(width, height, Position));
        FillRect(dc, &fill, (HBRUSH)Brush);
        char text[16];
        int n = wsprintfA(text, "%d %%", (int)Position);  // user32: not the C library's printf
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, text, n, &extent);
        TextOutA(dc, (width - extent.cx) / 2, 2, text, n);
    } else {
        int32_t count = BarBlockCount(BarFilledWidth(width, Position), BlockWidth);
        for (int32_t i = 0; i < count; i++) {
            RECT block = ToRect(BarBlockRect(i, BlockWidth, height));
            FillRect(dc, &block, (HBRUSH)Brush);
        }
    }
    HDC target = GetDC((HWND)Parent);
    if (!target) return;
    BitBlt(target, Left, Top, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC((HWND)Parent, target);
}

void ProgressBar::Release() {
    if (MemoryDc) {
        SelectObject((HDC)MemoryDc, (HGDIOBJ)OldBitmap);
        DeleteDC((HDC)MemoryDc);
    }
    if (Bitmap) DeleteObject((HGDIOBJ)Bitmap);
    if (Brush) DeleteObject((HGDIOBJ)Brush);
    MemoryDc = Bitmap = OldBitmap = Brush = nullptr;
}
