// The background's off-screen bitmap and its gradient.
#include "graphics/background.h"

#include "foundation/state/setup_state.h"
#include "graphics/gradient.h"

namespace {

BackgroundArea g_Area;
HBITMAP g_Bitmap = nullptr;
HGDIOBJ g_OldBitmap = nullptr;

int32_t Width() { return g_Area.Right; }
int32_t Height() { return g_Area.Bottom; }

// One brush per row, one pixel high and as wide as the background.
void DrawGradientRows(HDC dc) {
    const Toc& t = g_Setup.Toc;
    int32_t height = Height();
    if (height <= 0) return;
    uint32_t* rows = new uint32_t[(uint32_t)height];
    if (!rows) return;
    BackgroundGradientRows(t.GradientTop, t.GradientMiddle, t.GradientBottom, t.GradientMiddlePosition, height,
                           rows);
    for (int32_t y = 0; y < height; ++y) {
        HBRUSH brush = CreateSolidBrush((COLORREF)rows[y]);
        RECT r = {0, y, Width(), y + 1};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    delete[] rows;
}

}  // namespace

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
    DrawGradientRows(dc);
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
