// Byte layout of a condition list in the file stream (after a file entry's
// header, whose last field is the conditionFlags word). All words are
// little-endian; texts carry no terminator.
//
//   (header) ... conditionFlags u32      0: no list follows, no condition
//   count                        u32      comparisons that follow
//   per comparison:
//     left length                u32
//     left text                  `left length` bytes
//     operator                   u32
//     right length               u32
//     right text                 `right length` bytes
//
// The table of contents stores the same list big-endian with NUL-terminated
// texts (package/toc_records.cpp reads that form).
#pragma once

#include <cstdint>

#include "format/file_stream_layout.h"

namespace layout {
namespace cond {

static const uint32_t kMinComparison = 12;  // three words, empty texts
// Plausibility limits of the reader (the file stream's limits): a count or a
// text length beyond them is a damaged package.
static const uint32_t kMaxComparisons = kMaxConditionCount;
static const uint32_t kMaxTextLength = kMaxConditionText;

}  // namespace cond
}  // namespace layout
