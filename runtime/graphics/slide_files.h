// Which slide files the setup may delete: a slide is a file the setup owns
// only when its path lies in the setup's own temporary folder. Slides among
// the installed files (or anywhere else) are the product's and stay.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// True when `path` (expanded, absolute) normalises to a path strictly below
// `tempFolder` (normalised too; letters compared without case). False for an
// empty folder, a relative or unnormalisable path, or a path that climbs out
// with "..".
bool IsSetupTemporaryFile(const ByteString& path, const ByteString& tempFolder);

// Where a slide of `width` x `height` is drawn on a background of
// `areaWidth` x `areaHeight` (all sizes 0 or more): centred at its own
// size, each half rounded down (a slide larger than the background starts
// left of or above it).
struct SlideBox {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};
SlideBox PlaceSlide(int32_t areaWidth, int32_t areaHeight, int32_t width, int32_t height);

// The shutdown's clean-up of slide `name` (as stored, with placeholders):
// expands it and deletes the file only when IsSetupTemporaryFile.
void DeleteOwnSlideFile(const ByteString& name);
