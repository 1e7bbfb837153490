// Byte layout of the programs a package carries for its prerequisite
// records: the installer of a record that runs a carried file, the SHA-256
// a downloaded installer must have, and the downloader program.
//
// Header words 72 (number of entries N, one per prerequisite record of the
// table of contents, in the same order) and 76 (file offset of the table;
// 0 when N is 0). Big-endian u32 words:
//
//   u32 downloader item offset | u32 downloader item size  (0, 0: none)
//   N times:
//     u32 installer item offset | u32 installer item size  (0, 0: none)
//     32 bytes SHA-256 of the downloaded installer (all zero: none)
//
// Items are compressed (one gzip member each), expanded with
// DecompressToFile into the setup's private folder.
#pragma once

#include <cstdint>

namespace layout {
namespace prereq {

static const uint32_t kHeadSize = 8;
static const uint32_t kEntrySize = 40;
static const uint32_t kDigestAt = 8;     // inside an entry
static const uint32_t kMaxEntries = 1000;

}  // namespace prereq
}  // namespace layout
