#include "package/condition_stream.h"

#include <new>

#include "format/file_stream_layout.h"
#include "foundation/errors.h"

namespace {

bool ReadU32(FileHandle f, uint32_t* v) {
    uint8_t b[4];
    if (FileRead(f, b, 4) != 4) return false;
    *v = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    return true;
}

bool ReadText(FileHandle f, ByteString& out) {
    uint32_t n;
    if (!ReadU32(f, &n) || n > layout::kMaxConditionText) return false;
    out.Resize(n);
    return n == 0 || FileRead(f, out.Data, n) == (int32_t)n;
}

}  // namespace

int32_t ReadStreamConditions(FileHandle f, uint32_t flags, ConditionSet** out) {
    *out = nullptr;
    uint32_t count;
    if (!ReadU32(f, &count) || count > layout::kMaxConditionCount) return kConditionsDamaged;
    ConditionSet* set = new (std::nothrow) ConditionSet;
    if (!set) FatalOutOfMemory();
    set->conditionFlags = flags;
    set->count = count;
    if (count) {
        set->comparisons = new (std::nothrow) Condition[count];
        if (!set->comparisons) FatalOutOfMemory();
    }
    for (uint32_t i = 0; i < count; i++) {
        Condition& c = set->comparisons[i];
        if (!ReadText(f, c.left) || !ReadU32(f, &c.op) || !ReadText(f, c.right)) {
            FreeConditionSet(set);
            return kConditionsDamaged;
        }
    }
    *out = set;
    return kConditionsOk;
}

// FreeConditionSet is defined with the table-of-contents reader (package/toc_records.cpp).
