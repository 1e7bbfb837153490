// The arithmetic of laying out a wizard page, over plain numbers and
// rectangles: the screen scale, scaling of the page and its controls, the
// font height, the frame, the page's place in the work area, and the block
// width of the drawn progress bar. The window side reads the system's
// values (dots per inch, work area, frame metrics) and hands them in.
#pragma once

#include <cstdint>

#include "foundation/ptr_array.h"

struct LayoutRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct LayoutPoint {
    int32_t X = 0, Y = 0;
};

static const int32_t kUnscaled = 1000;       // the scale at 96 dots per inch
static const int32_t kCaptionPixels = 18;    // the page caption's height, never scaled

// The scale of a page: 1,000,000 x `verticalDpi` / 72 / 1333 (whole
// numbers; 1000 at 96 dpi), or 1000 when the package does not scale with
// the screen (`scaling` false) or the dpi is not positive.
int32_t ComputeDpiScale(int32_t verticalDpi, bool scaling);

// v x scale / 1000, truncated toward zero, in 64 bits (no overflow for
// any 32-bit v and a scale below 2^31); clamped to the 32-bit range.
int32_t ScaleValue(int32_t v, int32_t scale);

// The page's size: width x scale / 1000; height (height - 18) x scale /
// 1000 + 18. Unchanged at scale 1000.
void ScalePageSize(int32_t& width, int32_t& height, int32_t scale);
// A control's rectangle: each of the four scaled. Unchanged at scale 1000.
void ScaleControl(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t scale);

// The fonts' cell height: MulDiv(points, scale x 96 / 1000, 72), rounded
// as MulDiv rounds (half away from zero).
int32_t FontCellHeight(int32_t points, int32_t scale);

// The window size around a client area of width x height: with cx = edge
// width + border width, width grows by 2cx - 4 when cx > 2; the height
// likewise with the edge and border heights; and by caption - 18 when the
// system's caption is taller than 18.
struct FrameMetrics {
    int32_t EdgeX = 0, BorderX = 0, EdgeY = 0, BorderY = 0, Caption = 0;
};
void GrowByFrame(int32_t& width, int32_t& height, const FrameMetrics& m);

// The page's top-left corner in `area` (the work area, or the desktop):
// placed by `alignment` (1 centre/top, 2 right/top, 3 left/centre,
// 4 centre/centre, 5 right/centre, 6 left/bottom, 7 centre/bottom,
// 8 right/bottom, other values left/top), moved by the offsets, then kept
// inside the area: not past its right (bottom) edge minus the size, and not
// before its left (top) edge. A page larger than the area keeps its
// top-left corner at the area's, so that its caption stays reachable.
LayoutPoint PlacePage(const LayoutRect& area, uint32_t alignment, int32_t xOffset, int32_t yOffset, int32_t width,
                int32_t height);

// Whether a page's background is erased before painting: not when its
// controls cover the client area of clientWidth x clientHeight, that is one
// starts at (0, 0), one starts at y 0 and reaches the right edge, one starts
// at x 0 and reaches the bottom edge, and one reaches both (reaching means
// ending at the edge or past it); always when the page has no static
// control. `controls` are TemplateControl* with page coordinates.
bool PageNeedsErase(const PtrArray& controls, int32_t clientWidth, int32_t clientHeight);

// The drawn progress bar's block width for a bar `width` pixels wide:
// inner = width - 6; 10 when inner mod 12 is below 5, else the first w
// from 11 to inner / 4 with inner mod (w + 2) below 5, else 10.
int32_t FitBlockWidth(int32_t width);
