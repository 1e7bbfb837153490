/*
 * Computes page scale, sizes, positions and progress bar block widths from plain numbers, without
 * asking the system for anything. A scale from ComputeDpiScale feeds the scaling functions, and
 * PlacePage then positions a page of the finished size. Sums and products that could leave 32 bits
 * are mostly formed in 64 and clamped on the way back. No state is kept between calls.
 */
#include "wizard/template_layout.h"

#include <cassert>

#include "foundation/ptr_array.h"
#include "wizard/template.h"

namespace {

int32_t Clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// Where the page goes along one axis, before the offsets.
enum Side : int8_t { kStart, kCentre, kEnd };
struct Alignment {
    Side horizontal, vertical;
};
// Indexed by the template's alignment value, so the order of the rows matters: value 5 is the
// sixth row, right and vertically centred.
const Alignment kAlignments[] = {
    {kStart, kStart},  // 0, and every value past the table
    {kCentre, kStart}, {kEnd, kStart},  {kStart, kCentre}, {kCentre, kCentre},
    {kEnd, kCentre},   {kStart, kEnd},  {kCentre, kEnd},   {kEnd, kEnd},
};
const uint32_t kAlignmentCount = sizeof kAlignments / sizeof kAlignments[0];

// One axis: the area runs from `low` to `high`, the page is `size` long.
int32_t Place(Side side, int32_t low, int32_t high, int32_t offset, int32_t size) {
    int64_t at = low;
    // An area from 0 to 1000 and a page of 400 give 500 - 200 = 300.
    if (side == kCentre) at = ((int64_t)high - low) / 2 + low - size / 2;
    if (side == kEnd) at = (int64_t)high - size;
    at += offset;
    int64_t limit = (int64_t)high - size;
    // The far edge is applied before the near one. For a page larger than the area `limit` lies
    // below `low`, and the second test then wins and puts the page at `low`.
    if (at > limit) at = limit;
    if (at < low) at = low;
    return Clamp32(at);
}

}  // namespace

int32_t ComputeDpiScale(int32_t verticalDpi, bool scaling) {
    if (!scaling || verticalDpi <= 0) return kUnscaled;
    // Divides in two whole-number steps: 120 dpi gives 1,666,666 after the first and 1250 after
    // the second, 144 dpi gives 1500.
    return Clamp32((int64_t)1000000 * verticalDpi / 72 / 1333);
}

int32_t ScaleValue(int32_t v, int32_t scale) { return Clamp32((int64_t)v * scale / kUnscaled); }

void ScalePageSize(int32_t& width, int32_t& height, int32_t scale) {
    if (scale == kUnscaled) return;
    width = ScaleValue(width, scale);
    // The caption is taken off before scaling and put back after it: a height of 418 at scale 1250
    // becomes 400 x 1.25 + 18 = 518.
    height = Clamp32((int64_t)ScaleValue(Clamp32((int64_t)height - kCaptionPixels), scale) + kCaptionPixels);
}

void ScaleControl(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t scale) {
    if (scale == kUnscaled) return;
    x = ScaleValue(x, scale);
    y = ScaleValue(y, scale);
    width = ScaleValue(width, scale);
    height = ScaleValue(height, scale);
}

int32_t FontCellHeight(int32_t points, int32_t scale) {
    const int64_t divisor = 72;
    // The scale is turned back into dots per inch first, truncated: 1250 gives 120. For 9 points
    // the product is 1080, and 1080 / 72 gives a height of 15.
    int64_t product = (int64_t)points * ((int64_t)scale * 96 / kUnscaled);
    // Adding or subtracting half the divisor, by sign, makes the truncating division round: 8
    // points at scale 1000 give 768 / 72 = 10.67, returned as 11.
    int64_t half = divisor / 2;
    return Clamp32(product < 0 ? (product - half) / divisor : (product + half) / divisor);
}

void GrowByFrame(int32_t& width, int32_t& height, const FrameMetrics& m) {
    int32_t cx = m.EdgeX + m.BorderX;
    int32_t cy = m.EdgeY + m.BorderY;
    // The first 2 pixels on each side are not added: an edge of 2 and a border of 1 make cx 3 and
    // widen the window by 2.
    if (cx > 2) width += 2 * cx - 4;
    if (cy > 2) height += 2 * cy - 4;
    if (m.Caption > kCaptionPixels) height += m.Caption - kCaptionPixels;
}

LayoutPoint PlacePage(const LayoutRect& area, uint32_t alignment, int32_t xOffset, int32_t yOffset, int32_t width,
                int32_t height) {
    // The index is unsigned, so the one comparison covers every value outside the table.
    const Alignment& a = kAlignments[alignment < kAlignmentCount ? alignment : 0];
    LayoutPoint p;
    p.X = Place(a.horizontal, area.Left, area.Right, xOffset, width);
    p.Y = Place(a.vertical, area.Top, area.Bottom, yOffset, height);
    return p;
}

// Different controls may meet the four conditions, and a single control over the whole client area
// meets them all. An empty list has no static and returns true.
bool PageNeedsErase(const PtrArray& controls, int32_t clientWidth, int32_t clientHeight) {
    bool atOrigin = false, topToRight = false, leftToBottom = false, toCorner = false, anyStatic = false;
    for (int32_t i = 0; i < controls.Count; i++) {
        const TemplateControl& c = *(const TemplateControl*)controls.At(i);
        // Summed in 64 bits, since a position and size from a template could overflow 32.
        bool right = (int64_t)c.X + c.Width >= clientWidth;
        bool bottom = (int64_t)c.Y + c.Height >= clientHeight;
        atOrigin = atOrigin || (c.X == 0 && c.Y == 0);
        topToRight = topToRight || (c.Y == 0 && right);
        leftToBottom = leftToBottom || (c.X == 0 && bottom);
        toCorner = toCorner || (right && bottom);
        anyStatic = anyStatic || c.Kind == kKindStatic;
    }
    if (!anyStatic) return true;
    return !(atOrigin && topToRight && leftToBottom && toCorner);
}

int32_t FitBlockWidth(int32_t width) {
    const int32_t kDefault = 10;
    int32_t inner = width - 6;
    // A bar 206 wide has inner 200, and 200 mod 12 is 8, so 10 is refused. Width 11 leaves 200 mod
    // 13 = 5, also too much; width 12 leaves 200 mod 14 = 4 and is returned.
    if (inner % (kDefault + 2) < 5) return kDefault;
    for (int32_t w = kDefault + 1; w <= inner / 4; w++) {
        assert(w + 2 > 0);
        if (inner % (w + 2) < 5) return w;
    }
    return kDefault;
}
