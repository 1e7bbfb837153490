// Reading and writing the file-stream form of a condition list.
#include "stream/condition_stream.h"

#include <new>

#include "foundation/errors.h"
#include "format/condition_layout.h"

namespace {

namespace lc = layout::cond;

bool ReadU32(ByteSource& s, uint32_t* v) {
    uint8_t b[4];
    if (!s.Read(s.Ctx, b, 4)) return false;
    *v = LoadU32LE(b);
    return true;
}

// One length-prefixed text: 1, or a damage code.
int32_t ReadText(ByteSource& s, ByteString& out) {
    uint32_t n;
    if (!ReadU32(s, &n)) return kStreamConditionsTruncated;
    // Checked before Resize, so a damaged length cannot cause a huge allocation.
    if (n > lc::kMaxTextLength) return kStreamConditionsImplausible;
    out.Resize(n);
    if (n && !s.Read(s.Ctx, out.Data, n)) return kStreamConditionsTruncated;
    return 1;
}

struct Memory {
    const uint8_t* data;
    uint32_t length;
    uint32_t pos;
};

bool ReadMemory(void* ctx, void* out, uint32_t n) {
    Memory* m = static_cast<Memory*>(ctx);
    // `pos` never passes `length`, so the subtraction cannot wrap, whereas pos + n could. With
    // length 10 and pos 8, a request for 4 fails against the 2 left and `pos` stays put.
    if (n > m->length - m->pos) return false;
    for (uint32_t i = 0; i < n; ++i) static_cast<uint8_t*>(out)[i] = m->data[m->pos + i];
    m->pos += n;
    return true;
}

}  // namespace

// Contract: see condition_stream.h.
int32_t ReadStreamConditions(uint32_t flags, ByteSource& source, ConditionSet** out) {
    *out = nullptr;
    if (flags == 0) return kStreamConditionsOk;
    uint32_t count;
    if (!ReadU32(source, &count)) return kStreamConditionsTruncated;
    // The limit is applied before the array is allocated, for the same reason as in ReadText.
    if (count > lc::kMaxComparisons) return kStreamConditionsImplausible;
    ConditionSet* set = new (std::nothrow) ConditionSet;
    if (!set) FatalOutOfMemory();
    set->conditionFlags = flags;
    set->count = count;
    if (count) {
        set->comparisons = new (std::nothrow) Condition[count];
        if (!set->comparisons) FatalOutOfMemory();
    }
    // 1 is also kStreamConditionsOk. The first damage code stops the loop and is returned
    // unchanged.
    int32_t rc = 1;
    for (uint32_t i = 0; i < count && rc == 1; ++i) {
        Condition& c = set->comparisons[i];
        rc = ReadText(source, c.left);
        if (rc == 1 && !ReadU32(source, &c.op)) rc = kStreamConditionsTruncated;
        if (rc == 1) rc = ReadText(source, c.right);
    }
    if (rc != 1) {
        // Frees the whole set, including comparisons already read; *out is still null from the
        // start.
        FreeConditionSet(set);
        return rc;
    }
    *out = set;
    return kStreamConditionsOk;
}

int32_t ReadStreamConditions(uint32_t flags, const uint8_t* data, uint32_t length, uint32_t* consumed,
                             ConditionSet** out) {
    // `pos` starts at 0 and ends as the number of bytes used. One comparison of "ab" with "c"
    // takes 19: 4 for the count, 4 + 2 for the left text, 4 for the operator, 4 + 1 for the right
    // text.
    Memory m{data, length, 0};
    ByteSource source{ReadMemory, &m};
    int32_t rc = ReadStreamConditions(flags, source, out);
    *consumed = rc == kStreamConditionsOk ? m.pos : 0;
    return rc;
}

// The order must match ReadStreamConditions field by field: count, then left length and bytes,
// operator, right length and bytes.
void AppendStreamConditions(ByteString& out, const ConditionSet* set) {
    if (!set) return;
    out.AppendU32LE(set->count);
    for (uint32_t i = 0; i < set->count; ++i) {
        const Condition& c = set->comparisons[i];
        out.AppendU32LE(c.left.Length);
        out.AppendBytes(c.left.Data, c.left.Length);
        out.AppendU32LE(c.op);
        out.AppendU32LE(c.right.Length);
        out.AppendBytes(c.right.Data, c.right.Length);
    }
}

namespace {

bool ReadFromFile(void* ctx, void* out, uint32_t n) {
    // A request for 0 bytes succeeds without touching the file; otherwise a short read counts as
    // the end of the data.
    return n == 0 || FileRead(*static_cast<FileHandle*>(ctx), out, n) == static_cast<int32_t>(n);
}

}  // namespace

int32_t ReadStreamConditions(FileHandle f, uint32_t flags, ConditionSet** out) {
    // The context points at the parameter `f`, which is enough because the source is used only
    // during this call.
    ByteSource source{ReadFromFile, &f};
    return ReadStreamConditions(flags, source, out) == kStreamConditionsOk ? kConditionsOk : kConditionsDamaged;
}
