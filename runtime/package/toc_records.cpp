// The stored records of the table of contents, read field by field in
// stored order. See toc_records.h for the damage rule.
#include "package/toc_records.h"

#include <new>

#include "foundation/errors.h"

namespace {

// Records come from the heap; running out of memory is fatal, never returned.
template <typename T>
T* NewRecord() {
    T* r = new (std::nothrow) T;
    if (!r) FatalOutOfMemory();
    return r;
}

}  // namespace

// ---------------------------------------------------------------- cursor

uint32_t TocCursor::U32() {
    // A failed read leaves Pos where it was: with Length 10 and Pos 7 only 3 bytes remain, so the
    // result is 0 and the cursor is damaged.
    if (Damaged || Remaining() < 4) {
        Damaged = true;
        return 0;
    }
    const uint8_t* p = Data + Pos;
    Pos += 4;
    return LoadU32BE(p);
}

void TocCursor::Text(ByteString& out) {
    if (Damaged || Pos > Length) {  // Pos == Length: the implied terminator
        Damaged = true;
        out.Clear();
        return;
    }
    uint32_t end = Pos;
    while (end < Length && Data[end] != 0) end++;
    out.AssignBytes(Data + Pos, end - Pos);
    // For the two bytes "AB" at the very end, Pos goes from Length - 2 to Length + 1. The implied
    // terminator can therefore be used only once: the next Text fails, and Remaining gives 0
    // instead of wrapping around.
    Pos = end + 1;  // past the NUL (or past the implied one at the end)
}

uint32_t TocCursor::Count(uint32_t minBytes) {
    uint32_t n = U32();
    if (Damaged) return 0;
    // Dividing avoids the overflow that n * minBytes could run into. With 40 bytes left and
    // records of at least 14, 40 / 14 = 2, so a count of 3 is damage. This also bounds what
    // callers allocate from the count.
    if (n > Remaining() / minBytes) {
        Damaged = true;
        return 0;
    }
    return n;
}

// ---------------------------------------------------------------- conditions

ConditionSet* ReadConditionSet(TocCursor& c) {
    uint32_t flags = c.U32();
    // A zero flags word is the whole stored condition; no count follows it, so nothing more may be
    // read here.
    if (c.Damaged || flags == 0) return nullptr;
    uint32_t count = c.Count(kMinCondition);
    if (c.Damaged) return nullptr;
    ConditionSet* set = NewRecord<ConditionSet>();
    set->conditionFlags = flags;
    set->count = count;
    if (count) {
        set->comparisons = new (std::nothrow) Condition[count];
        if (!set->comparisons) FatalOutOfMemory();
    }
    // Runs to the end even after damage, since the reads then only yield empty texts and zeros;
    // the check below frees the whole set.
    for (uint32_t i = 0; i < count; i++) {
        Condition& k = set->comparisons[i];
        c.Text(k.left);
        k.op = c.U32();
        c.Text(k.right);
    }
    if (c.Damaged) {
        FreeConditionSet(set);
        return nullptr;
    }
    return set;
}

// ---------------------------------------------------------------- registry

uint32_t TranslateRegistryType(uint32_t stored) {
    static const uint32_t kTypes[] = {kRegBinary, kRegDword, kRegSz, kRegMultiSz, kRegExpandSz};
    return stored < sizeof(kTypes) / sizeof(kTypes[0]) ? kTypes[stored] : stored;
}

void FreeKeyContents(RegistryKey& key) {
    for (int32_t i = 0; i < key.values.Count; i++) {
        RegistryValue* v = (RegistryValue*)key.values.At(i);
        FreeConditionSet(v->condition);
        delete v;
    }
    key.values.Clear();
    for (int32_t i = 0; i < key.subkeys.Count; i++) {
        RegistryKey* k = (RegistryKey*)key.subkeys.At(i);
        // The contents go first, because the lists that lead to them live inside the key being
        // deleted.
        FreeKeyContents(*k);
        FreeConditionSet(k->condition);
        delete k;
    }
    key.subkeys.Clear();
}

void ReadKeyBody(TocCursor& c, RegistryKey& key, uint32_t& counter, uint32_t depth) {
    // The tree roots are depth 0, so a subkey body at depth 512 is still read and one at 513 is
    // damage.
    if (depth > kMaxRegistryDepth) {
        c.Damaged = true;
        return;
    }
    uint32_t values = c.Count(kMinRegistryValue);
    for (uint32_t i = 0; i < values && !c.Damaged; i++) {
        RegistryValue* v = NewRecord<RegistryValue>();
        c.Text(v->name);
        c.Text(v->data);
        uint32_t stored = c.U32();
        v->removalCode = c.U32();
        v->condition = ReadConditionSet(c);
        // A null condition can mean either no condition or damage, so the cursor has to be asked.
        // A value cut short is freed here and neither listed nor counted.
        if (c.Damaged) {
            FreeConditionSet(v->condition);
            delete v;
            return;
        }
        v->type = TranslateRegistryType(stored);
        v->result = 0;
        key.values.Insert(v, -1);
        counter++;
    }
    uint32_t subkeys = c.Count(kMinRegistrySubkey);
    for (uint32_t i = 0; i < subkeys && !c.Damaged; i++) {
        RegistryKey* k = NewRecord<RegistryKey>();
        k->root = key.root;
        c.Text(k->name);
        k->removalCode = c.U32();
        k->condition = ReadConditionSet(c);
        if (c.Damaged) {
            FreeConditionSet(k->condition);
            delete k;
            return;
        }
        k->result = 0;
        // Listed before its body is read, so that whatever a damaged body leaves behind can still
        // be reached and freed through the parent.
        key.subkeys.Insert(k, -1);
        counter++;
        // The child's whole body, nested subkeys included, is stored before its next sibling, so
        // this call must finish before the loop goes on.
        ReadKeyBody(c, *k, counter, depth + 1);
    }
}

// ---------------------------------------------------------------- flat records

namespace {

// Reads each field of a record's schema (records.h) from the cursor.
struct FieldReader {
    TocCursor& c;
    void Text(ByteString& t, const char*) { c.Text(t); }
    void Word(uint32_t& w, const char*) { w = c.U32(); }
    void Number(int32_t& n, const char*) { n = (int32_t)c.U32(); }
    void Condition(ConditionSet*& s, const char*) { s = ReadConditionSet(c); }
};

// A record of type R read by its schema: the record, or null (with nothing
// left allocated) when the cursor is damaged.
template <typename R>
R* ReadRecord(TocCursor& c) {
    R* r = NewRecord<R>();
    FieldReader in{c};
    // Fields visits the complete schema even if damage occurs midway. The later fields then become
    // 0, empty or null, so FreeRecord finds each condition pointer set by this reader.
    R::Fields(*r, in);
    if (!c.Damaged) return r;
    FreeRecord(r);
    return nullptr;
}

}  // namespace

ShortcutEntry* ReadShortcutEntry(TocCursor& c) { return ReadRecord<ShortcutEntry>(c); }

IniEntry* ReadIniEntry(TocCursor& c) { return ReadRecord<IniEntry>(c); }

TextEdit* ReadTextEdit(TocCursor& c) { return ReadRecord<TextEdit>(c); }

FileOperation* ReadFileOperation(TocCursor& c) { return ReadRecord<FileOperation>(c); }

Variable* ReadVariableFields(TocCursor& c) { return ReadRecord<Variable>(c); }

ActionRecord* ReadActionRecord(TocCursor& c) { return ReadRecord<ActionRecord>(c); }

Prerequisite* ReadPrerequisite(TocCursor& c) { return ReadRecord<Prerequisite>(c); }
