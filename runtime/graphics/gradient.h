// The background's two-part vertical gradient as row colours (COLORREF:
// red in byte 0, green in 1, blue in 2). The window side fills each row,
// one pixel high and as wide as the background, with a brush of its colour.
//
// One part runs from a from-colour to a to-colour over the rows startRow to
// endRow - 1 with a divisor `steps`: per channel, d = from - to; each row is
// filled first and then stepped: the channel drops by d / steps
// (truncated) and an accumulator gains d mod steps (with the sign of d);
// when d > 0 and the accumulator reaches steps it drops by steps and the
// channel by one more; when d <= 0 and it falls to -steps or below it rises
// by steps and the channel by one. The first row has the from-colour.
//
// The background: S = middle position x height / 100; the upper part from
// the top to the middle colour over rows 0 .. S-1 with divisor S, the
// lower part from the middle to the bottom colour over rows S .. height-1
// with divisor height - S - 1, so its last row has the bottom colour.
//
// A part with a divisor below 1 has at most one row (a middle position of
// 100 leaves the lower part none, a lower part of one row has divisor 0):
// its rows are the to-colour, so the last row is the bottom colour in every
// case, and nothing divides by zero. A middle position above 100 keeps the
// upper part's divisor and fills only the rows that exist.
#pragma once

#include <cstdint>

// Fills rows[i] for startRow <= i < endRow that lie inside 0 .. rowCount-1.
void GradientRows(uint32_t from, uint32_t to, int64_t endRow, int64_t steps, int64_t startRow, uint32_t* rows,
                  int32_t rowCount);

// S, the first row of the lower part: middle position x height / 100 (in
// 64 bits, truncated).
int64_t GradientSplitRow(uint32_t middlePosition, int32_t height);

// The whole background of `height` rows (rows holds height entries).
void BackgroundGradientRows(uint32_t top, uint32_t middle, uint32_t bottom, uint32_t middlePosition,
                            int32_t height, uint32_t* rows);
