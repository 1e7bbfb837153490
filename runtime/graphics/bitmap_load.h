// A bitmap file read into memory and checked (ReadBitmapFile), and the
// BITMAPINFO bytes the system's bitmap calls take for it. Portable: the
// file is read through foundation/file_io.h; the window side makes the
// bitmap (picture_win.h).
#pragma once

#include <cstdint>

#include "graphics/bitmap_file.h"

// The file reader's own codes, besides the kBitmap* codes of the check.
static const int32_t kBitmapNoFile = -31;     // the file cannot be opened
static const int32_t kBitmapNoMemory = -32;   // no buffer for the file's bytes
static const int32_t kBitmapShortRead = -33;  // the file (or the range) was read short

// The bytes of one bitmap file and what the check found in them. It owns
// the bytes; the pixels lie inside them.
struct LoadedBitmap {
    uint8_t* Bytes = nullptr;
    uint32_t Size = 0;
    BitmapFile File;

    LoadedBitmap() = default;
    ~LoadedBitmap() { Release(); }
    LoadedBitmap(const LoadedBitmap&) = delete;
    LoadedBitmap& operator=(const LoadedBitmap&) = delete;

    void Release();
    bool Loaded() const { return Bytes != nullptr; }
    const uint8_t* Pixels() const { return Bytes + File.PixelOffset; }
    int32_t Width() const { return File.Info.Width; }
    int32_t Height() const { return File.Info.Height < 0 ? -File.Info.Height : File.Info.Height; }
};

// Reads the whole file at `path` and checks it. kBitmapOk, kBitmapNoFile,
// kBitmapNoMemory, kBitmapShortRead or a code of ReadBitmapFile; on a
// failure `out` holds nothing.
int32_t LoadBitmapFile(const char* path, LoadedBitmap& out);
// The same for the `size` bytes at `offset` of `path` (a bitmap stored
// inside a package); a range past the end of the file is read short.
int32_t LoadBitmapRange(const char* path, uint32_t offset, uint32_t size, LoadedBitmap& out);

// The BITMAPINFO of a checked bitmap: the 40-byte header (little-endian,
// as the reader left it), then the three masks of a BI_BITFIELDS image or
// the colour table (4 bytes an entry). Returns its length.
static const uint32_t kDibInfoMax = 40 + 256 * 4;
uint32_t BuildDibInfo(const BitmapFile& f, uint8_t out[kDibInfoMax]);
