// The file-stream condition list read straight from the volume file: the
// portable reader of stream/condition_stream.h over FileRead.
#include "package/condition_stream.h"

#include "stream/condition_stream.h"

namespace {

bool ReadFromFile(void* ctx, void* out, uint32_t n) {
    return n == 0 || FileRead(*static_cast<FileHandle*>(ctx), out, n) == static_cast<int32_t>(n);
}

}  // namespace

int32_t ReadStreamConditions(FileHandle f, uint32_t flags, ConditionSet** out) {
    ByteSource source{ReadFromFile, &f};
    return ReadStreamConditions(flags, source, out) == kStreamConditionsOk ? kConditionsOk : kConditionsDamaged;
}

// FreeConditionSet is defined with the table-of-contents reader (package/toc_records.cpp).
