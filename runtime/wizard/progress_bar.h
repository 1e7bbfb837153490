// The engine's own drawn progress bar (template kind 12, the progress page's
// bars, the "please wait" box): a sunken frame with either a continuous fill
// and the percentage in white, or a row of blocks. The bar draws into a
// memory bitmap of its size and copies it onto its parent in one blit, so
// that frequent updates do not flicker.
//
// The layout arithmetic (fill width, block count and rectangles, the flag
// rules) is portable and tested on the host; Create, SetPosition, SetFlags,
// Redraw and Release draw through GDI (progress_bar_win.cpp). Handles are
// kept as void* so that this header stays portable.
#pragma once

#include <cstdint>

#include "wizard/template_layout.h"

// Flag bits.
enum : uint32_t {
    kBarContinuous = 0x1u,  // continuous fill with the percentage text
    kBarBlocks = 0x2u,      // blocks, the block width fitted to the bar
    kBarHidden = 0x4u,      // not drawn
};

// Results of ProgressBar::Create.
enum : int32_t {
    kBarOk = 1,
    kBarNoDc = -1,      // no memory device context
    kBarNoBitmap = -2,  // no bitmap of the bar's size
    kBarNoBrush = -3,   // no brush of the bar colour
    kBarBadSize = -4,   // width or height not positive
};

static const int32_t kDefaultBlockWidth = 10;

// ------------------------------------------------------------ arithmetic
// Flags as Create stores them: bit 1 dropped when bit 0 is set.
uint32_t NormaliseBarFlags(uint32_t flags);
// Whether SetPosition takes `percent` (0 to 100).
bool BarPositionValid(int32_t percent);
// The filled width of a bar `width` pixels wide at `percent`:
// (width - 4) x percent / 100 (0 when the bar is narrower than 4).
int32_t BarFilledWidth(int32_t width, int32_t percent);
// The continuous fill, in bar coordinates: (2, 2, filled + 2, height - 2).
LayoutRect BarFillRect(int32_t width, int32_t height, int32_t percent);
// The inside that is cleared before every drawing: (2, 2, width - 2, height - 2).
LayoutRect BarInsideRect(int32_t width, int32_t height);
// The number of blocks shown: (filled + (block + 2) / 2) / (block + 2).
int32_t BarBlockCount(int32_t filled, int32_t block);
// Block i (from 0): x from (block + 2) i + 3 to (block + 2)(i + 1) + 1,
// y from 3 to height - 3.
LayoutRect BarBlockRect(int32_t i, int32_t block, int32_t height);

// ------------------------------------------------------------ the bar
struct ProgressBar {
    void* Parent = nullptr;     // HWND the bar is copied onto
    void* MemoryDc = nullptr;   // HDC holding Bitmap
    void* Bitmap = nullptr;     // HBITMAP of the bar's size
    void* OldBitmap = nullptr;  // the context's own bitmap, put back by Release
    void* Brush = nullptr;      // HBRUSH of the bar colour
    int32_t Position = 0;       // 0 to 100
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // on the parent's client area
    uint32_t Flags = 0;
    int32_t BlockWidth = kDefaultBlockWidth;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }

    // Stores the rectangle, position 0 and the flags, makes the memory
    // bitmap with its sunken edge and the bar brush (`colour` a COLORREF),
    // fits the block width for kBarBlocks, and draws. kBarOk, or a negative
    // code with nothing left allocated.
    int32_t Create(void* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                   uint32_t flags);
    // Ignores a value outside 0 to 100; else stores it and draws.
    void SetPosition(int32_t percent);
    // Replaces the flags (as Create normalises them), refits the block width
    // and draws.
    void SetFlags(uint32_t flags);
    // Draws the bar into its bitmap and copies it onto the parent (nothing
    // when hidden or not created).
    void Redraw();
    // Deletes the bitmap, the context and the brush; the bar can be created again.
    void Release();
};
