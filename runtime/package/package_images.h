// The package's images as bitmaps: the wizard's dialog image (header words
// 8 and 12, a compressed bitmap) and the bitmaps extracted at start-up,
// found by image id and loaded at a size. The finding is portable (tested
// on the host); the loaders (package_images_win.cpp) make the bitmaps with
// graphics/picture.h.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// The extracted file of `imageId`: the id replaced by the first
// substitution pair that names it, then the first extracted bitmap with the
// resulting id. Null when there is none.
const ByteString* FindImageFile(uint32_t imageId);

// Whether a picture of `width` x `height` asked for at `wantedWidth` x
// `wantedHeight` is stretched: only when both are 1 or more and the size
// differs.
bool ImageNeedsStretch(int32_t wantedWidth, int32_t wantedHeight, int32_t width, int32_t height);

// Results of LoadImageById.
enum : int32_t {
    kImageLoaded = 1,
    kImageNoResult = -1,   // no place for the bitmap handle
    kImageNoFile = -2,     // no extracted bitmap with that id
    kImageCannotOpen = -3, // its file cannot be opened
    kImageUnreadable = -4, // it is no readable bitmap file
    kImageNoBitmap = -6,   // the bitmap cannot be made
};

// Results of LoadWizardBitmap besides kBitmapOk and the reader's codes
// (graphics/bitmap_load.h).
enum : int32_t {
    kWizardBitmapInflate = -99,  // the stored data cannot be expanded
    kWizardBitmapOpen = -100,    // the expanded file cannot be opened
    kWizardBitmapMake = -105,    // the bitmap cannot be made
};

#ifdef _WIN32
#include <windows.h>

// Image `imageId` of the package as a bitmap compatible with the main
// window, stretched to `width` x `height` when ImageNeedsStretch says so (a
// failed stretch gives the picture at its own size). kImageLoaded with
// `*bitmap` (the caller's to delete) and `*bitmapWidth` (may be null), or a
// negative code above. The extracted file stays.
int32_t LoadImageById(int32_t imageId, int32_t width, int32_t height, HBITMAP* bitmap, int32_t* bitmapWidth);

// Start-up: the wizard's dialog image into g_Setup.WizardBitmap (none when
// the package has none: 1). The compressed bitmap is expanded into a file of
// the private folder, read, and the file deleted. 1, or
// kWizardBitmapInflate, kWizardBitmapOpen, kWizardBitmapMake or a code of
// the bitmap reader.
int32_t LoadWizardBitmap();
#endif
