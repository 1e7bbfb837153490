// The drawn progress bar's layout arithmetic (wizard/progress_bar.h); the
// drawing itself is in progress_bar_win.cpp.
#include "wizard/progress_bar.h"

// Contract: kBarBlocks is dropped when kBarContinuous is set; other bits kept.
uint32_t NormaliseBarFlags(uint32_t flags) {
    if (flags & kBarContinuous) flags &= ~kBarBlocks;
    return flags;
}

// Contract: true for 0 to 100 only.
bool BarPositionValid(int32_t percent) { return percent >= 0 && percent <= 100; }

// Contract: (width - 4) x percent / 100 in 64 bits, 0 for a bar narrower
// than its frame or a negative percent.
int32_t BarFilledWidth(int32_t width, int32_t percent) {
    if (width <= 4 || percent <= 0) return 0;
    return (int32_t)((int64_t)(width - 4) * percent / 100);
}

// Contract: the inside within the 2-pixel sunken edge.
LayoutRect BarInsideRect(int32_t width, int32_t height) {
    LayoutRect r;
    r.Left = 2;
    r.Top = 2;
    r.Right = width - 2;
    r.Bottom = height - 2;
    return r;
}

// Contract: the continuous fill from the inside's left edge, as wide as the filled width.
LayoutRect BarFillRect(int32_t width, int32_t height, int32_t percent) {
    LayoutRect r = BarInsideRect(width, height);
    r.Right = BarFilledWidth(width, percent) + 2;
    return r;
}

// Contract: blocks of `block` pixels with a 2-pixel gap; a block counts once
// the fill reaches half a step into it. 0 for a non-positive step.
int32_t BarBlockCount(int32_t filled, int32_t block) {
    int32_t step = block + 2;
    if (step <= 0 || filled < 0) return 0;
    return (filled + step / 2) / step;
}

// Contract: block i's rectangle in bar coordinates (3 pixels in from the
// top and bottom, the first 3 pixels from the left).
LayoutRect BarBlockRect(int32_t i, int32_t block, int32_t height) {
    LayoutRect r;
    r.Left = (block + 2) * i + 3;
    r.Right = (block + 2) * (i + 1) + 1;
    r.Top = 3;
    r.Bottom = height - 3;
    return r;
}
