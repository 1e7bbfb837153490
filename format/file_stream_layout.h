// Byte layout of the file stream: the product's files inside the package.
//
//   volume 1 (setup.exe)                       volume 2 (setup.002) ...
//   +--------------------------------------+   +---------------------------+ 0
//   | runtime, other package parts ...      |   | rest of the data of the   |
//   +--------------------------------------+   | entry that spans, up to   |
//   | FileEntry header         64 bytes LE  |   | its limit in this volume  |
//   | condition list  (conditionFlags != 0) |   +---------------------------+
//   |   u32 count, count x {u32 L1, L1 bytes,|   | next FileEntry ...        |
//   |   u32 op, u32 L2, L2 bytes}           |
//   | target path, nameLength bytes,        |
//   |   each byte bit-permuted (format/     |
//   |   path_permutation.h)                 |
//   | volume table, VolumeCount x u32:      |
//   |   word k = end offset (exclusive) of  |
//   |   the data in the k-th volume used    |
//   | data, dataSize bytes: a gzip member,  |
//   |   the file's bytes (Stored) or the    |
//   |   source path text (External)         |
//   +--------------------------------------+ <- VolumeLimits[last]: next entry
//
// The stream starts at header word 192 (first volume) and holds header word
// 188 entries. Volume n >= 2 is named like volume n-1 with its last three
// characters replaced by n, zero-padded to three digits (setup.002).
#pragma once

#include <cstdint>

namespace layout {

static const uint32_t kFileEntrySize = 64;

// Byte offsets of the little-endian fields of a FileEntry header.
namespace fe {
static const uint32_t kComponentIndex = 0;
static const uint32_t kInstallTypes = 4;
static const uint32_t kFileFlags = 8;
static const uint32_t kAttributeFlags = 12;
static const uint32_t kLastWriteTime = 16;  // FILETIME, 8 bytes
static const uint32_t kCreationTime = 24;   // FILETIME, 8 bytes
static const uint32_t kVersionMS = 32;
static const uint32_t kVersionLS = 36;
static const uint32_t kTranslation = 40;
static const uint32_t kNameLength = 44;
static const uint32_t kVolumeCount = 48;
static const uint32_t kDataSize = 52;
static const uint32_t kRegisterOrder = 56;
static const uint32_t kConditionFlags = 60;
}  // namespace fe

// installTypes bits.
enum : uint32_t { kInstallMinimal = 0x1u, kInstallTypical = 0x2u };

// fileFlags bits; OverwriteMode lives in bits 12-15.
enum : uint32_t {
    kFileStored = 0x0001u,
    kFileExternal = 0x0002u,
    kFileKeepSourceAttributes = 0x0004u,
    kFileSetCreationTime = 0x0008u,
    kFileSetLastWriteTime = 0x0010u,
    kFileSelfRegister = 0x0020u,
    kFileNeverUninstall = 0x0040u,
    kFileAlwaysUninstall = 0x0080u,
    kFileNotInSlideshow = 0x0100u,
    kFileConvert = 0x0200u,  // an installed .mp3 becomes .wav, a .jpg .bmp (docs/media.md)
    kFileOverwriteShift = 12,
    kFileOverwriteMask = 0xF000u,
};
static const uint32_t kMaxOverwriteMode = 6;

// attributeFlags bits.
enum : uint32_t {
    kAttrVersioned = 0x01u,
    kAttrSharedFile = 0x02u,
    kAttrHidden = 0x04u,
    kAttrArchive = 0x08u,
    kAttrReadOnly = 0x10u,
};

// Sanity bounds the reader enforces on untrusted headers.
static const uint32_t kMaxNameLength = 32768;
static const uint32_t kMaxVolumeCount = 999;  // volume numbers have three digits
static const uint32_t kMaxConditionCount = 4096;
static const uint32_t kMaxConditionText = 65536;

}  // namespace layout
