#include "foundation/string_list.h"

#include <cstring>

StringList::StringList() { Bytes.Bind((void**)&Data, 1); }

int32_t StringList::EntryCount() const {
    int32_t n = 0;
    for (const char* e = First(); e; e = Next(e)) n++;
    return n;
}

const char* StringList::Entry(int32_t i) const {
    uint32_t size = Size();
    if (i < 0 || size == 0) return nullptr;
    uint32_t pos = 0;
    for (int32_t k = 0; k < i; k++) {
        while (pos < size && Data[pos]) pos++;
        pos++;  // past the entry's NUL
        if (pos >= size) return nullptr;
    }
    // A NUL here is the closing one: the list has ended.
    if (pos >= size || Data[pos] == 0) return nullptr;
    return (const char*)Data + pos;
}

void StringList::Clear() { Bytes.Clear(); }

const char* StringList::First() const { return Entry(0); }

const char* StringList::Next(const char* entry) const {
    const uint8_t* p = (const uint8_t*)entry;
    const uint8_t* end = Data + Size();
    while (p < end && *p) p++;
    p++;  // past the entry's NUL
    if (p >= end || *p == 0) return nullptr;
    return (const char*)p;
}

// The list is well formed between its ends: entries are non-empty and the
// last byte is the closing NUL, so an entry starts right after a NUL or at 0.
const char* StringList::Last() const {
    uint32_t size = Size();
    if (size < 2) return nullptr;
    uint32_t i = size - 2;  // the last entry's NUL
    while (i > 0 && Data[i - 1]) i--;
    return Data[i] ? (const char*)Data + i : nullptr;
}

const char* StringList::Previous(const char* entry) const {
    uint32_t start = (uint32_t)((const uint8_t*)entry - Data);
    if (start == 0) return nullptr;
    uint32_t i = start - 1;  // the previous entry's NUL
    while (i > 0 && Data[i - 1]) i--;
    return (const char*)Data + i;
}

static uint32_t KeptLength(const char* e, bool cutAtBar) {
    const char* bar = cutAtBar ? std::strchr(e, '|') : nullptr;
    return bar ? (uint32_t)(bar - e) : (uint32_t)std::strlen(e);
}

void AppendEntriesNewestFirst(ByteString& out, const StringList& list, bool cutAtBar) {
    uint32_t add = 0;
    for (const char* e = list.First(); e; e = list.Next(e)) add += KeptLength(e, cutAtBar) + 2;
    if (!add) return;
    uint32_t pos = out.Length;
    out.Resize(pos + add);
    for (const char* e = list.Last(); e; e = list.Previous(e)) {
        uint32_t n = KeptLength(e, cutAtBar);
        std::memcpy(out.Data + pos, e, n);
        out.Data[pos + n] = '\r';
        out.Data[pos + n + 1] = '\n';
        pos += n + 2;
    }
}

int32_t AddLogEntry(StringList& list, const char* text) {
    if (!text || !text[0]) return -1;
    uint32_t n = (uint32_t)std::strlen(text);
    uint32_t old = list.Size();
    // Net growth: the text and its NUL, plus the closing NUL for a new list
    // (an existing list's closing NUL is overwritten by the text).
    uint32_t add = old ? n + 1 : n + 2;
    // The appended bytes are fixed up below; AppendMany only needs `add`
    // readable bytes, so copy from a zero run when the text is shorter.
    static const uint8_t kZeros[2] = {0, 0};
    if (add <= n + 1) {
        list.Bytes.AppendMany(text, (int32_t)add);
    } else {
        list.Bytes.AppendMany(text, (int32_t)(n + 1));
        list.Bytes.AppendMany(kZeros, 1);
    }
    uint8_t* d = list.Data;
    uint32_t at = old ? old - 1 : 0;
    std::memmove(d + at, text, n);
    d[at + n] = 0;
    d[at + n + 1] = 0;
    return 1;
}
