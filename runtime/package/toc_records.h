// Readers of the table of contents' stored records, over a bounds-checked
// big-endian cursor. Portable: no system calls, so the same code reads a
// package under Windows and in the builder's `inspect` on the host.
//
// Damage rule: a read that runs past the end of the data, or a count that
// cannot fit in the bytes that are left, marks the cursor damaged. From then
// on every read yields 0 or an empty text, and the record readers return
// null (freeing what they had built) so that the list readers stop at once.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/state/records.h"

// Deepest registry subkey nesting the reader accepts (deeper is damage: it
// would otherwise recurse without bound on crafted data).
static const uint32_t kMaxRegistryDepth = 512;

struct TocCursor {
    const uint8_t* Data;
    uint32_t Length;
    uint32_t Pos = 0;
    bool Damaged = false;

    explicit TocCursor(const ByteString& s) : Data(s.Data), Length(s.Length) {}
    TocCursor(const uint8_t* data, uint32_t length) : Data(data), Length(length) {}

    uint32_t Remaining() const { return Pos < Length ? Length - Pos : 0; }
    // A big-endian u32; 0 (and damaged) when fewer than 4 bytes remain.
    uint32_t U32();
    // A flag: a u32 that only counts as zero or non-zero.
    bool Flag() { return U32() != 0; }
    // A text: the bytes up to the next NUL, which is consumed. The data is
    // read as if terminated (as the runtime's CStr does), so a text that
    // reaches the very end ends there; one that starts past it is damage.
    void Text(ByteString& out);
    // A count of records that each take at least `minBytes`; damage (and 0)
    // when count * minBytes exceeds what is left.
    uint32_t Count(uint32_t minBytes);
};

// Smallest stored size of each record, in bytes that must really be there.
enum : uint32_t {
    kMinCondition = 5,        // left NUL, operator (the right text may end the data)
    kMinRegistryValue = 14,   // 2 NULs, type, removalCode, conditionFlags
    kMinRegistrySubkey = 17,  // NUL, removalCode, conditionFlags, V, K
    kMinShortcut = 9,
    kMinIniEntry = 7,
    kMinTextEdit = 11,
    kMinFileOperation = 14,
    kMinVariable = 17,
    kMinAction = 23,
    kMinPrerequisite = 15,
};

// Null when conditionFlags is 0 (no condition: always holds) or on damage.
ConditionSet* ReadConditionSet(TocCursor& c);
// Reads a key body into `key` (values, then subkeys depth first); each key
// and value read adds 1 to `counter`. Subkeys take key.root.
void ReadKeyBody(TocCursor& c, RegistryKey& key, uint32_t& counter, uint32_t depth = 0);
// Stored registry type code to the registry type (0->3, 1->4, 2->1, 3->7,
// 4->2; any other code unchanged).
uint32_t TranslateRegistryType(uint32_t stored);

// Each returns a new record, or null on damage.
ShortcutEntry* ReadShortcutEntry(TocCursor& c);
IniEntry* ReadIniEntry(TocCursor& c);
TextEdit* ReadTextEdit(TocCursor& c);
FileOperation* ReadFileOperation(TocCursor& c);
// Only the stored fields; the caller prepares the values (PrepareVariableRecord).
Variable* ReadVariableFields(TocCursor& c);
ActionRecord* ReadActionRecord(TocCursor& c);
Prerequisite* ReadPrerequisite(TocCursor& c);

// Frees a record read by the readers above and its condition (null allowed).
template <typename R>
void FreeRecord(R* r);

// Frees the subkeys and values of `key` (recursively) and empties its lists.
void FreeKeyContents(RegistryKey& key);

// ---------------------------------------------------------------- inline

// Frees the condition fields of a record's schema (records.h).
struct ConditionFreer {
    template <class T>
    void Text(T&, const char*) {}
    void Word(uint32_t&, const char*) {}
    void Number(int32_t&, const char*) {}
    void Condition(ConditionSet*& s, const char*) {
        FreeConditionSet(s);
        s = nullptr;
    }
};

template <typename R>
void FreeRecord(R* r) {
    if (!r) return;
    ConditionFreer f;
    R::Fields(*r, f);
    delete r;
}
