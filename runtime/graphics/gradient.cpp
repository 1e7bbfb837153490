/*
 * Computes the colours of a vertical gradient in integer arithmetic. BackgroundGradientRows splits
 * the height in two and has GradientRows fill each part, where three ChannelStep walks, one per
 * colour byte, advance together and Compose packs them for each row. The walks are local, so the
 * parts share only the output array.
 */
#include "graphics/gradient.h"

#include <cassert>

namespace {

// One channel's walk from `from` towards `to` over `steps` rows.
struct ChannelStep {
    int64_t value, delta, steps, accumulator;

    ChannelStep(uint32_t from, uint32_t to, int64_t divisor)
        : value(from), delta((int64_t)from - (int64_t)to), steps(divisor), accumulator(0) {}
    void Step() {
        assert(steps >= 1);
        // From 10 to 0 in 4 steps, delta is 10: each step takes 2 and carries 2, and each second
        // step takes one more, giving 10, 8, 5, 3, 0.
        value -= delta / steps;
        accumulator += delta % steps;
        if (delta > 0 && accumulator >= steps) {
            accumulator -= steps;
            value -= 1;
        } else if (delta <= 0 && accumulator <= -steps) {
            accumulator += steps;
            value += 1;
        }
    }
};

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

uint32_t Compose(const ChannelStep c[3]) {
    return (uint32_t)(c[0].value & 0xFF) | (uint32_t)(c[1].value & 0xFF) << 8 | (uint32_t)(c[2].value & 0xFF) << 16;
}

}  // namespace

void GradientRows(uint32_t from, uint32_t to, int64_t endRow, int64_t steps, int64_t startRow, uint32_t* rows,
                  int32_t rowCount) {
    if (endRow > rowCount) endRow = rowCount;
    if (steps < 1) {  // no stepping without a divisor: the part is its end colour
        for (int64_t row = startRow < 0 ? 0 : startRow; row < endRow; row++) rows[row] = to & 0xFFFFFF;
        return;
    }
    ChannelStep c[3] = {{Channel(from, 0), Channel(to, 0), steps},
                        {Channel(from, 8), Channel(to, 8), steps},
                        {Channel(from, 16), Channel(to, 16), steps}};
    for (int64_t row = startRow; row < endRow; row++) {
        // Rows above the top are not stored but still step the channels, so row 0 gets the colour
        // due at its distance from startRow.
        if (row >= 0) rows[row] = Compose(c);
        for (ChannelStep& s : c) s.Step();
    }
}

int64_t GradientSplitRow(uint32_t middlePosition, int32_t height) { return (int64_t)middlePosition * height / 100; }

void BackgroundGradientRows(uint32_t top, uint32_t middle, uint32_t bottom, uint32_t middlePosition,
                            int32_t height, uint32_t* rows) {
    if (height <= 0) return;
    int64_t split = GradientSplitRow(middlePosition, height);
    GradientRows(top, middle, split, split, 0, rows, height);
    // With height 10 and position 50 the split is 5: row 5 has the middle colour, and four steps
    // later row 9 has the bottom one.
    GradientRows(middle, bottom, height, height - split - 1, split, rows, height);
}
