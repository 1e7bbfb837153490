// StringList: NUL-terminated strings one after another in one growable byte
// buffer, closed by one more NUL ("a", "b" is a NUL b NUL NUL). An empty
// list holds no bytes. The buffer is a RecordArray of one-byte elements whose
// address is published into `Data`.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

struct StringList {
    uint8_t* Data = nullptr;  // the buffer's current address (null when empty)
    RecordArray Bytes;        // one-byte elements; Bytes.Count is the size
                              // (declared after Data: its destructor clears Data)

    StringList();
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    uint32_t Size() const { return (uint32_t)Bytes.Count; }
    bool IsEmpty() const { return Bytes.Count == 0; }
    // The number of entries.
    int32_t EntryCount() const;
    // Entry i (0 = oldest): walks i NUL bytes from the start. Null past the
    // end and for an empty list. Valid until the list next changes.
    const char* Entry(int32_t i) const;
    void Clear();

    // Walking in linear time. Oldest first: for (e = First(); e; e = Next(e)).
    // Newest first: for (e = Last(); e; e = Previous(e)). Null at the ends.
    const char* First() const;
    const char* Next(const char* entry) const;
    const char* Last() const;
    const char* Previous(const char* entry) const;
};

// Appends the entries of `list` newest first, each followed by CR LF, to
// `out` with one reallocation; `cutAtBar` cuts each entry at its first "|".
void AppendEntriesNewestFirst(ByteString& out, const StringList& list, bool cutAtBar);

// Appends `text` with its NUL and a new closing NUL (one reallocation; two
// for the first entry).
// 1 on success; -1 for a null or empty text, which records nothing (an empty
// entry would read as the end of the list and hide every later entry).
int32_t AddLogEntry(StringList& list, const char* text);
