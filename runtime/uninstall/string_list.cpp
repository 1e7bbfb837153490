#include "uninstall/string_list.h"

#include <cstring>

StringList::StringList() { Bytes.Bind((void**)&Data, 1); }

int32_t StringList::EntryCount() const {
    int32_t n = 0;
    for (int32_t i = 0; Entry(i); i++) n++;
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
