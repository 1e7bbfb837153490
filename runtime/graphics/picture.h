// Pictures on the screen: a checked bitmap file (graphics/bitmap_load.h)
// made into a bitmap, stretched, drawn into a context, or drawn into the
// background with its pure black pixels transparent. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "graphics/bitmap_load.h"

// Results of DrawTransparent; nothing is drawn on a failure.
enum : int32_t {
    kTransparentOk = 1,
    kTransparentScratch = -16,        // the scratch bitmap of the target size cannot be made
    kTransparentScratchSelect = -17,  // ... or selected into its context
    kTransparentWork = -18,           // the mask, the colour copy, the background copy or a context
    kTransparentStretch = -19,        // the picture cannot be stretched into the scratch bitmap
    kTransparentWorkSelect = -20,     // one of the three cannot be selected
};

// A device-dependent bitmap of the picture, compatible with `dc` (the main
// window's, or the screen's when null), initialised from its pixels with
// RGB colour-table semantics. Null when it cannot be made.
HBITMAP MakePictureBitmap(const LoadedBitmap& picture, HDC dc);

// A new bitmap of `width` x `height` holding `source` (of `sourceWidth` x
// `sourceHeight`) stretched; null when it cannot be made or drawn.
HBITMAP StretchBitmapTo(HBITMAP source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height);

// The picture stretched over (x, y, width, height) of `dc`, every pixel
// copied. True when drawn.
bool DrawPictureOpaque(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, const LoadedBitmap& picture);

// The picture stretched over (x, y, width, height) of the background's
// off-screen bitmap (g_Setup.BackgroundDc), its pure black pixels (after
// the stretch) leaving the background as it was: the picture is stretched
// into a scratch bitmap, a monochrome mask is set where it is black, the
// picture's black part and the background's part under the picture are
// masked out and the two combined. kTransparentOk or a code above.
int32_t DrawTransparent(int32_t x, int32_t y, int32_t width, int32_t height, const LoadedBitmap& picture);
