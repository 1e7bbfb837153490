// Evaluating item conditions.
#include "engine/shared/conditions.h"

#include <cstring>

#include "foundation/byte_string.h"
#include "sysinfo/system_values.h"
#include "text/variables.h"  // ParseDecimal

namespace {

// The NUL-terminated form of an operand text. CStr only adds the terminator
// after the last byte; the text itself does not change.
const char* Text(const ByteString& s) { return const_cast<ByteString&>(s).CStr(); }

// A text operand: found (a variable's value or a literal) or none.
struct Operand {
    bool found = false;
    ByteString value;
    void Set(const char* text) {
        found = true;
        value.Assign(text);
    }
};

// Step 2 of a comparison: a text in double quotes is a literal, without its
// first and last characters (a lone quote gives the empty text).
void TakeQuotedLiteral(const ByteString& text, Operand* op) {
    if (op->found || text.Length == 0 || text.At(0) != '"') return;
    op->found = true;
    if (text.Length >= 2)
        op->value.AssignBytes(text.Data + 1, text.Length - 2);
    else
        op->value.Clear();
}

// Byte-wise comparison of two texts as unsigned bytes: <0, 0, >0.
int CompareBytes(const ByteString& a, const ByteString& b) {
    uint32_t n = a.Length < b.Length ? a.Length : b.Length;
    int c = n ? std::memcmp(a.Data, b.Data, n) : 0;
    if (c != 0) return c;
    return a.Length < b.Length ? -1 : a.Length > b.Length ? 1 : 0;
}

bool ContainsBytes(const ByteString& hay, const ByteString& needle) {
    if (needle.Length == 0) return true;
    if (needle.Length > hay.Length) return false;
    for (uint32_t i = 0; i + needle.Length <= hay.Length; ++i)
        if (std::memcmp(hay.Data + i, needle.Data, needle.Length) == 0) return true;
    return false;
}

// Operator codes 0..5 on the sign of a comparison result.
typedef bool (*SignTest)(int c);
const SignTest kSignTests[6] = {
    [](int c) { return c == 0; },  // 0 equal
    [](int c) { return c != 0; },  // 1 not equal
    [](int c) { return c > 0; },   // 2 greater
    [](int c) { return c < 0; },   // 3 less
    [](int c) { return c >= 0; },  // 4 greater or equal
    [](int c) { return c <= 0; },  // 5 less or equal
};
const uint32_t kOpContains = 6;

bool CompareTextValues(const ConditionEnv& env, const ByteString& l, const ByteString& r, uint32_t op) {
    if (op < 6) return kSignTests[op](CompareBytes(l, r));
    if (op != kOpContains) return false;
    ByteString ul(l), ur(r);
    env.UpperCase(reinterpret_cast<char*>(ul.Data), ul.Length);
    env.UpperCase(reinterpret_cast<char*>(ur.Data), ur.Length);
    return ContainsBytes(ul, ur);
}

}  // namespace

// Contract: see conditions.h.
uint32_t OsConditionBit(const OsVersionInfo& os) {
    if (os.PlatformId == 1) {
        if (os.Major != 4 || os.Minor == 90) return kCondWinMe;
        return os.Minor == 0 ? kCondWin95 : kCondWin98;
    }
    if (os.PlatformId == 2) {
        if (os.Major <= 4) return kCondNT4;
        if (os.Major == 5 && os.Minor == 0) return kCondWin2000;
        if (os.Major == 5 && os.Minor == 1) return kCondWinXP;
        return kCondWin2003;
    }
    return 0;
}

bool OsTestPasses(uint32_t flags, const OsVersionInfo& os) {
    if (flags & kCondAnyOS) return true;
    if ((flags & kCondAny9x) && os.PlatformId == 1) return true;
    if ((flags & kCondAnyNT) && os.PlatformId == 2) return true;
    return (flags & OsConditionBit(os)) != 0;
}

bool CompareTexts(const ConditionEnv& env, const char* l, const char* r, uint32_t op) {
    return CompareTextValues(env, ByteString(l), ByteString(r), op);
}

bool CompareNumbers(int32_t l, int32_t r, uint32_t op) {
    if (op < 6) return kSignTests[op](l < r ? -1 : l > r ? 1 : 0);
    return (l & r) != 0;
}

// Contract: see conditions.h.
int32_t OperandNumberIn(const ConditionEnv& env, const char* text) {
    if (text[0] == '\0') return 0;
    if (text[0] == '<') {
        if (env.RecordKind(text) >= 0) return env.RecordNumber(text);
        int32_t id = FindSystemValue(text);
        return id >= 0 ? env.SystemValue(id) : 0;
    }
    return ParseDecimal(text);
}

// Contract: see conditions.h. Text comparison when both sides have a text
// value (variable, quoted literal, or an untyped literal beside a text-kind
// record), else numeric.
bool EvaluateComparison(const ConditionEnv& env, const Condition& c) {
    const char* leftText = Text(c.left);
    Operand l, r;
    if (const char* v = env.VariableText(leftText)) l.Set(v);
    const char* rightText = Text(c.right);
    if (const char* v = env.VariableText(rightText)) r.Set(v);
    TakeQuotedLiteral(c.left, &l);
    TakeQuotedLiteral(c.right, &r);
    if (l.found && !r.found && env.RecordKind(Text(c.left)) == static_cast<int32_t>(kKindText))
        r.Set(Text(c.right));
    else if (r.found && !l.found && env.RecordKind(Text(c.right)) == static_cast<int32_t>(kKindText))
        l.Set(Text(c.left));
    if (l.found && r.found) return CompareTextValues(env, l.value, r.value, c.op);
    return CompareNumbers(OperandNumberIn(env, Text(c.left)), OperandNumberIn(env, Text(c.right)), c.op);
}

// Contract: see conditions.h. Comparisons run in stored order and stop at
// the first that decides the set (true under MatchAny, false without).
bool EvaluateConditionsIn(const ConditionEnv& env, const ConditionSet* set) {
    if (!set) return true;
    if (!OsTestPasses(set->conditionFlags, *env.Os)) return false;
    if (set->count == 0 || !set->comparisons) return true;
    bool any = (set->conditionFlags & kCondMatchAny) != 0;
    for (uint32_t i = 0;; ++i) {
        bool result = EvaluateComparison(env, set->comparisons[i]);
        if (i + 1 == set->count) return result;
        if (any && result) return true;
        if (!any && !result) return false;
    }
}
