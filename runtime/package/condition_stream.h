// The file-stream form of a ConditionSet: after the flags word (the last
// field of a FileEntry header) a little-endian u32 count, then per
// comparison u32 length + left text, u32 operator, u32 length + right text.
#pragma once

#include <cstdint>

#include "foundation/file_io.h"
#include "foundation/state/records.h"
#include "package/toc_records.h"  // FreeConditionSet

// Results of ReadStreamConditions.
enum : int32_t {
    kConditionsOk = 1,
    kConditionsDamaged = -1,  // short read, or a count or length past the bounds
};

// Reads the list at the file position of `f` into a new ConditionSet with
// `flags`. On success `*out` owns the set (free it with FreeConditionSet).
// flags 0 means no list: nothing is read and `*out` is null. The reading is
// stream/condition_stream.h's (damage: -1 or -2 there, kConditionsDamaged here).
int32_t ReadStreamConditions(FileHandle f, uint32_t flags, ConditionSet** out);
