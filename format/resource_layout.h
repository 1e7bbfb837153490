// Byte layout of the resources a package carries for the setup's own use
// (unpacked at start-up) and of the plug-in DLL's stored item.
//
// Every number is a big-endian u32 unless said otherwise. A "compressed
// item" is one gzip member (expanded with DecompressToFile), a "raw item"
// the file's bytes (copied with CopyStoredData). Header words: see
// package_layout.h (layout::hdr).
//
//   page records        words 16 (count), 20 (offset), back to back:
//     u32 template length | template bytes | u32 type | u32 show-once
//     | u32 condition length | condition (table-of-contents form; 0 = none)
//   image substitutions words 24 (number of words), 28 (offset):
//     little-endian u32 words, read in pairs (image id, replacement id)
//   bitmaps             words 32 (count), 36 (offset), back to back:
//     u32 image id | u32 size | compressed item of that size (".bmp")
//   setup fonts         words 40 (count), 44 (offset), back to back:
//     u32 size | compressed item (TrueType, ".TTF")
//   image library       words 80 (present), 84 (offset), 88 (size): compressed
//   music library       words 92 (present), 96 (offset), 100 (size): compressed
//   plug-in DLL         words 104 (present), 108 (offset), 112 (size): compressed
//   background music    words 116 (present), 120 (offset), 124 (size): raw MP3
//   background picture  word 128 (present), then one of
//     JPEG:              132 = 0, 136 offset, 140 size of the raw JPEG
//     compressed bitmap: 132 = 1, 136 offset, 140 size of the gzip member
//     plain bitmap:      132 offset, 136 size of the raw bitmap file
//   slideshow names     words 144 (count), 148 (offset), back to back:
//     u32 length | name bytes (placeholders allowed)
//   uninstaller         words 168 (size, 0 = none), 172 (offset): compressed
#pragma once

#include <cstdint>

namespace layout {
namespace res {

// Offsets inside the background picture group (header word 128).
static const uint32_t kPicturePresent = 128;
static const uint32_t kPictureKind = 132;     // 1: compressed bitmap; else plain bitmap's offset
static const uint32_t kPictureOffset = 136;   // JPEG / compressed: offset; plain: size
static const uint32_t kPictureSize = 140;     // JPEG / compressed: size
static const uint32_t kPictureCompressedBitmap = 1;

// Fixed sizes of the stored records.
static const uint32_t kPageFixedWords = 4;     // template length, type, show-once, condition length
static const uint32_t kBitmapHeaderSize = 8;   // image id, size
static const uint32_t kFontHeaderSize = 4;     // size
static const uint32_t kSlideNameHeaderSize = 4;

// Bounds the readers enforce (a larger value is a damaged package).
static const uint32_t kMaxPageTemplate = 1u << 20;   // 1 MiB of dialog template
static const uint32_t kMaxPageCondition = 1u << 16;
static const uint32_t kMaxSlideName = 4096;
static const uint32_t kMaxRecordCount = 100000;      // pages, bitmaps, fonts, slides, words

// Page types with a meaning of their own for the resources and hooks.
static const uint32_t kUninstallerPageType = 14;
static const uint32_t kFirstCustomHookType = 15;

}  // namespace res
}  // namespace layout
