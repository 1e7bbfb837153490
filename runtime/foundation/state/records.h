// In-memory records of the table of contents.
//
// The reader (package/toc_records.cpp) creates each record on the heap with
// its texts empty, fills it field by field in stored order and appends it to
// its list in package order. Records live until the process ends. The
// subsystem that uses a record gives its fields their run-time meaning; this
// header only fixes the fields (and, for the flat records below, their
// stored order: see "other records").
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "format/toc_bits.h"

// ---------------------------------------------------------------- conditions

struct Condition {
    ByteString left;
    uint32_t op = 0;
    ByteString right;
};

// A record without a condition holds a null ConditionSet*, which always holds.
struct ConditionSet {
    uint32_t conditionFlags = 0;
    uint32_t count = 0;
    Condition* comparisons = nullptr;  // `count` entries (new[]), or null
};

// Frees a set made by a reader (new, comparisons new[]); null is allowed.
void FreeConditionSet(ConditionSet* set);

// ---------------------------------------------------------------- registry

// Registry types after the reader's translation of the stored codes.
enum : uint32_t { kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4, kRegMultiSz = 7 };

struct RegistryValue {
    ByteString name;  // empty: the key's default value
    ByteString data;  // always text; converted by type when written
    uint32_t type = 0;
    uint32_t removalCode = 0;
    ConditionSet* condition = nullptr;
    uint32_t result = 0;
};

struct RegistryKey {
    uint32_t root = 0;  // 0x80000000 + tree index; a subkey copies its parent's
    ByteString name;    // empty for a root tree
    PtrArray values;    // RegistryValue*
    PtrArray subkeys;   // RegistryKey*
    uint32_t result = 0;
    uint32_t removalCode = 0;
    ConditionSet* condition = nullptr;
};

// ---------------------------------------------------------------- other records
//
// Each of these record types is written once, as a template over its text
// type T and its condition type C: the runtime's record (ByteString,
// ConditionSet*) and the builder's model (builder/project/toc_model.h:
// std::string, MaybeCondition) are the same fields. Its static Fields is the
// record's schema: the stored fields in stored order, each with its kind and
// the name `zelvan-build inspect` prints. The table-of-contents reader
// (package/toc_records.cpp), the builder's writer (builder/write/toc_writer.cpp)
// and inspect (builder/inspect/inspect.cpp) all walk it, so a new stored field
// is a member and a line of Fields here, plus its use.
//
// A visitor has Text(T&, name), Word(uint32_t&, name), Number(int32_t&,
// name) (a signed word) and Condition(C&, name); `r` may be const.

template <class T, class C>
struct ShortcutFields {
    T target;
    T linkPath;
    T arguments;
    T workingFolder;
    T iconLocation;
    C condition{};

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Text(r.target, "target");
        v.Text(r.linkPath, "link");
        v.Text(r.arguments, "arguments");
        v.Text(r.workingFolder, "folder");
        v.Text(r.iconLocation, "icon");
        v.Condition(r.condition, "if");
    }
};
struct ShortcutEntry : ShortcutFields<ByteString, ConditionSet*> {};

template <class T, class C>
struct IniFields {
    T file;
    T section;
    T line;  // key=value
    C condition{};

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Text(r.file, "file");
        v.Text(r.section, "section");
        v.Text(r.line, "line");
        v.Condition(r.condition, "if");
    }
};
struct IniEntry : IniFields<ByteString, ConditionSet*> {};

template <class T, class C>
struct TextEditFields {
    uint32_t action = 0;  // 0 .. 7
    T file;
    T anchor;
    T text;
    C condition{};

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Word(r.action, "action");
        v.Text(r.file, "file");
        v.Text(r.anchor, "anchor");
        v.Text(r.text, "text");
        v.Condition(r.condition, "if");
    }
};
struct TextEdit : TextEditFields<ByteString, ConditionSet*> {};

template <class T, class C>
struct FileOperationFields {
    uint32_t operation = 0;
    T source;
    T destination;
    int32_t event = 0;  // the wizard event that runs it; -1 once it has run
    C condition{};

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Word(r.operation, "operation");
        v.Text(r.source, "source");
        v.Text(r.destination, "destination");
        v.Number(r.event, "event");
        v.Condition(r.condition, "if");
    }
};
struct FileOperation : FileOperationFields<ByteString, ConditionSet*> {};

template <class T>
struct VariableFields {
    T name;  // the placeholder, brackets included
    uint32_t kind = kKindText;
    int32_t source = kSourceConstant;
    T defaultText;
    T sourceFile;
    T sourceLocation;
    T sourceKey;
    uint32_t sourceFlags = 0;

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Text(r.name, "");
        v.Word(r.kind, "kind");
        v.Number(r.source, "source");
        v.Text(r.defaultText, "default");
        v.Text(r.sourceFile, "file");
        v.Text(r.sourceLocation, "location");
        v.Text(r.sourceKey, "key");
        v.Word(r.sourceFlags, "flags");
    }
};
// The stored fields and the run-time value.
struct Variable : VariableFields<ByteString> {
    ByteString text;
    int32_t number = 0;
};

template <class T, class C, uint32_t kDefaultRepeat = 0>
struct ActionFields {
    uint32_t Type = 0;
    T Target;
    T Parameters;
    T Folder;
    uint32_t Phase = 0;
    uint32_t Repeat = kDefaultRepeat;
    uint32_t Flags = 0;
    C Condition{};

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Word(r.Type, "type");
        v.Text(r.Target, "target");
        v.Text(r.Parameters, "parameters");
        v.Text(r.Folder, "folder");
        v.Word(r.Phase, "phase");
        v.Word(r.Repeat, "repeat");
        v.Word(r.Flags, "flags");
        v.Condition(r.Condition, "if");
    }
};
struct ActionRecord : ActionFields<ByteString, ConditionSet*> {};

template <class T, class C>
struct PrerequisiteFields {
    uint32_t componentKind = 0;
    uint32_t delivery = 0;
    T requiredVersion;
    T titleSuffix;
    T source;
    C condition{};

    template <class R, class V>
    static void Fields(R& r, V& v) {
        v.Word(r.componentKind, "component");
        v.Word(r.delivery, "delivery");
        v.Text(r.requiredVersion, "version");
        v.Text(r.titleSuffix, "title_suffix");
        v.Text(r.source, "source");
        v.Condition(r.condition, "if");
    }
};
struct Prerequisite : PrerequisiteFields<ByteString, ConditionSet*> {};
