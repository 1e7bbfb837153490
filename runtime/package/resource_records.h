// Readers of the resource records a package carries for the setup's own use
// (format/resource_layout.h): page records, the image substitution list,
// bitmap and font item headers, slideshow names. Portable: they read the
// package file through file_io.h and stop at the end of the file, so the
// builder's `inspect` and the host tests use the same code.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "foundation/state/records.h"

// One wizard page of the package, in package order.
struct PageRecord {
    ByteString Template;        // the page's dialog template, as stored
    uint32_t Type = 0;          // page type (1 language ... 13 progress, 14 uninstaller, others custom)
    uint8_t ShowOnce = 0;       // shown at most once
    uint8_t Shown = 0;          // set when the wizard shows it (starts 0)
    ConditionSet* condition = nullptr;  // null: always shown
};

// One extracted bitmap: its image id and the file it was expanded into.
struct BitmapResource {
    uint32_t ImageId = 0;
    ByteString Path;
};

// Where one stored item lies (a bitmap's or a font's gzip member).
struct StoredItem {
    uint32_t Id = 0;      // the bitmap's image id (0 for fonts)
    uint32_t Offset = 0;  // of the item's first byte
    uint32_t Size = 0;
};

// Results of the readers.
enum : int32_t {
    kRecordsOk = 1,
    kRecordsNoFile = -1,   // the package file cannot be opened
    kRecordsDamaged = -2,  // a record runs past the end of the file, or a field past its bound
};

// Appends `count` page records read at `offset` of `path` to `pages` (each a
// new PageRecord). A count of 0 or below reads nothing. On damage the
// records read so far stay in `pages`.
int32_t ReadPageRecords(const char* path, int32_t count, uint32_t offset, PtrArray& pages);
void FreePageRecords(PtrArray& pages);

// Appends `words` little-endian words at `offset` to `list` (as values cast
// to pointers; repeated values are kept).
int32_t ReadSubstitutionList(const char* path, int32_t words, uint32_t offset, PtrArray& list);
// The replacement of `imageId` by the first pair (id, replacement) of the
// list whose first value matches; `imageId` itself when none does.
uint32_t SubstituteImageId(const PtrArray& list, uint32_t imageId);

// `count` (id, size) or (size) item headers with their items, starting at
// `offset`; `items` receives a new[] array of `count` (caller deletes).
// `withId`: bitmap records; else font records.
int32_t ReadStoredItems(const char* path, int32_t count, uint32_t offset, bool withId, StoredItem** items);

// `count` names at `offset`; `names` receives a new[] array (caller
// deletes), *readCount how many were read.
int32_t ReadSlideshowNames(const char* path, int32_t count, uint32_t offset, ByteString** names,
                           int32_t* readCount);

// The background picture's storage, from the header words 128 to 140.
enum BackgroundPictureKind : int32_t {
    kPictureNone = 0,
    kPictureJpeg = 1,              // raw JPEG at 136, size 140 (the image library makes a bitmap)
    kPictureCompressedBitmap = 2,  // gzip member at 136, size 140
    kPicturePlainBitmap = 3,       // a bitmap file at 132, size 136 (read from the package directly)
};
struct BackgroundPicture {
    BackgroundPictureKind Kind = kPictureNone;
    uint32_t Offset = 0;
    uint32_t Size = 0;
};
// `jpegAt136`: whether the two bytes at the offset in word 136 are FF D8
// (ImageKindAt gives 2); the caller reads them, as it knows the volume.
BackgroundPicture ClassifyBackgroundPicture(const ByteString& header, bool jpegAt136);
