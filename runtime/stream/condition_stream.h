// The file-stream form of a condition list (format/condition_layout.h): the
// reader that the file-stream reader calls after a file entry's header, and
// the writer the builder uses. Portable: no Win32 calls.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/file_io.h"
#include "foundation/state/records.h"

// A sequential source of bytes (the spanning file-stream reader, or memory).
struct ByteSource {
    // Reads exactly n bytes into out; false when the data ends first.
    bool (*Read)(void* ctx, void* out, uint32_t n);
    void* Ctx;
};

enum : int32_t {
    kStreamConditionsOk = 1,
    kStreamConditionsTruncated = -1,   // the data ended inside the list
    kStreamConditionsImplausible = -2, // a count or length beyond the limits
};

// Reads the list that follows a header whose conditionFlags word is `flags`.
// flags 0: nothing is read and *out is null (no condition). Otherwise *out
// receives a new ConditionSet (free it with FreeConditionSet) holding the
// flags, the count and the comparisons in stored order.
// Returns kStreamConditionsOk, or a damage code with *out null and nothing
// allocated left behind. Allocation failure is fatal (out of memory).
int32_t ReadStreamConditions(uint32_t flags, ByteSource& source, ConditionSet** out);

// The same from memory: reads from data[0..length) and reports the bytes the
// list took in *consumed (0 for flags 0, or on damage).
int32_t ReadStreamConditions(uint32_t flags, const uint8_t* data, uint32_t length, uint32_t* consumed,
                             ConditionSet** out);

// Results of the reader over a volume file.
enum : int32_t {
    kConditionsOk = 1,
    kConditionsDamaged = -1,  // short read, or a count or length past the bounds
};

// The same read straight from the file position of `f` (FileRead), as the
// file-stream reader does after a FileEntry header: kConditionsOk, or
// kConditionsDamaged for either damage code above.
int32_t ReadStreamConditions(FileHandle f, uint32_t flags, ConditionSet** out);

// Appends the stream form of a set's list (count and comparisons; the flags
// word belongs to the header). Nothing for a null set.
void AppendStreamConditions(ByteString& out, const ConditionSet* set);
