// ByteString: exact-size, zero-filled heap blocks holding bytes or ANSI text.
//
// Every length change goes through Resize, which unlocks, reallocates to the
// exact new size, locks again and refreshes Data. There is no capacity reserve:
// the runtime's strings are short, and an exact block keeps the rule "a
// pointer into Data lives until the next change of length" simple to hold.
#include "foundation/byte_string.h"

#include <cstring>

#include "foundation/errors.h"
#include "foundation/file_io.h"

// A null pointer counts as an empty text, so Assign(nullptr) empties the string and a search for
// null finds nothing.
static uint32_t TextLength(const char* s) { return s ? (uint32_t)std::strlen(s) : 0; }

uint8_t FoldCase(uint8_t c) {
    if (c >= 'a' && c <= 'z') return (uint8_t)(c - 32);
    if (c == 0xE5) return 0xC5;
    if (c == 0xE4) return 0xC4;
    if (c == 0xF6) return 0xD6;
    return c;
}

// ---------------------------------------------------------------- storage

void ByteString::Resize(uint32_t n) {
    if (!Handle) {
        Handle = MemAlloc(n);
        if (!Handle) FatalOutOfMemory();
    } else {
        // The block may move when it is reallocated, so it is unlocked first and Data is taken
        // afresh below. Earlier pointers into Data are stale from here on, even if the length did
        // not change.
        MemUnlock(Handle);
        MemHandle h = MemRealloc(Handle, n);
        if (!h) FatalOutOfMemory();
        Handle = h;
    }
    Data = MemLock(Handle);
    // A null Data is accepted only for length 0, which is why the memcmp and memcpy calls in this
    // code are guarded against a zero count.
    if (!Data && n) FatalOutOfMemory();
    Length = n;
}

// Even an empty string owns a block, so construction can already end in FatalOutOfMemory.
ByteString::ByteString() { Resize(0); }

ByteString::ByteString(uint8_t c) {
    Resize(1);
    Data[0] = c;
}

ByteString::ByteString(const char* s) { Assign(s); }

ByteString::ByteString(const ByteString& other) { Assign(other); }

ByteString& ByteString::operator=(const ByteString& other) {
    if (this != &other) Assign(other);
    return *this;
}

ByteString::~ByteString() {
    if (Handle) {
        MemUnlock(Handle);
        MemFree(Handle);
    }
    Handle = nullptr;
    Data = nullptr;
    Length = 0;
}

ByteString ByteString::FromBytes(const void* bytes, uint32_t n) {
    ByteString s;
    s.AssignBytes(bytes, n);
    return s;
}

void ByteString::AssignBytes(const void* bytes, uint32_t n) {
    // Resize could move or cut the block that bytes points into before the copy is made.
    if (bytes >= (const void*)Data && bytes < (const void*)(Data + Length)) {
        // Assigning a part of ourselves: copy out first.
        ByteString copy = FromBytes(bytes, n);
        Assign(copy);
        return;
    }
    Resize(n);
    if (n) std::memcpy(Data, bytes, n);
}

void ByteString::Assign(const char* s) { AssignBytes(s, TextLength(s)); }

void ByteString::Assign(const ByteString& other) {
    if (this == &other) return;
    Resize(other.Length);
    if (other.Length) std::memcpy(Data, other.Data, other.Length);
}

void ByteString::Clear() { Resize(0); }

// ---------------------------------------------------------------- reading

uint8_t ByteString::At(uint32_t pos) const { return pos < Length ? Data[pos] : 0xFF; }

// The terminator lies outside Length, so comparisons and appends do not see it and the next Resize
// drops it. Each call reallocates, which makes earlier pointers into Data stale, including one
// from a previous CStr.
char* ByteString::CStr() {
    uint32_t n = Length;
    Resize(n + 1);
    Data[n] = 0;
    Length = n;  // the block is one byte longer; the content is not
    return (char*)Data;
}

uint32_t ByteString::ReadU16BE(uint32_t offset) const {
    // The first test catches an offset that wraps: 0xFFFFFFFF + 1 is 0 and would pass the second.
    // A real 16-bit value is at most 0xFFFF, so kNotFound is unmistakable here.
    if (offset + 1 < offset || offset + 1 >= Length) return kNotFound;
    return ((uint32_t)Data[offset] << 8) | Data[offset + 1];
}

uint32_t ByteString::ReadU32BE(uint32_t offset) const {
    // A stored word of 0xFFFFFFFF reads the same as a failed read, so a caller that must tell them
    // apart checks Length first.
    if (offset + 3 < offset || offset + 3 >= Length) return kNotFound;
    return LoadU32BE(Data + offset);
}

uint32_t ByteString::ReadU32LE(uint32_t offset) const {
    if (offset + 3 < offset || offset + 3 >= Length) return kNotFound;
    return LoadU32LE(Data + offset);
}

bool ByteString::StartsWith(const char* s) const {
    if (!s) return false;
    uint32_t n = TextLength(s);
    if (n > Length) return false;
    return n == 0 || std::memcmp(Data, s, n) == 0;
}

static bool SameBytes(const uint8_t* a, const uint8_t* b, uint32_t n, bool caseSensitive) {
    if (caseSensitive) return n == 0 || std::memcmp(a, b, n) == 0;
    for (uint32_t i = 0; i < n; i++)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool ByteString::Equals(const ByteString& other, bool caseSensitive) const {
    return Length == other.Length && SameBytes(Data, other.Data, Length, caseSensitive);
}

bool ByteString::Equals(const char* s, bool caseSensitive) const {
    uint32_t n = TextLength(s);
    return Length == n && SameBytes(Data, (const uint8_t*)s, n, caseSensitive);
}

// A range that does not fit gives the whole string, not a shortened piece: with Length 5, Mid(3,
// 4) ends at 7 and returns all 5 bytes. Callers wanting a strict slice check the range beforehand.
ByteString& ByteString::Mid(uint32_t pos, uint32_t count) const {
    static ByteString result;
    uint32_t end = pos + count;  // unsigned 32-bit sum, as callers rely on
    if (end > Length || end < pos) {
        if (&result != this) result.Assign(*this);
    } else {
        // This also works when Mid is called on the shared result itself, because AssignBytes
        // copies an overlapping source out first.
        result.AssignBytes(Data + pos, count);
    }
    return result;
}

uint32_t ByteString::FindByte(uint8_t b, uint32_t start) const {
    for (uint32_t i = start; i < Length; i++)
        if (Data[i] == b) return i;
    return kNotFound;
}

uint32_t ByteString::Find(const char* s, uint32_t start, bool caseSensitive) const {
    uint32_t n = TextLength(s);
    // The start is tested before the subtraction, which would otherwise wrap. An empty pattern is
    // never found, so the replacing loops cannot run on it forever.
    if (n == 0 || start >= Length || n > Length - start) return kNotFound;
    for (uint32_t i = start; i + n <= Length; i++)
        if (SameBytes(Data + i, (const uint8_t*)s, n, caseSensitive)) return i;
    return kNotFound;
}

// Searches backwards from start to the beginning, with start 0 meaning the last place the pattern
// fits. In "abcabc", "abc" is found at 3 from start 0 and at 0 from start 2. A start too near the
// end for the pattern gives kNotFound.
uint32_t ByteString::FindLast(const char* s, uint32_t start, bool caseSensitive) const {
    uint32_t n = TextLength(s);
    if (n == 0 || start >= Length || n > Length - start || n > Length) return kNotFound;
    uint32_t from = start ? start : Length - n;
    if (from > Length - n) from = Length - n;  // a match may not run past the end
    // The test comes before the decrement, so position 0 is still tried and the unsigned index
    // does not wrap below it.
    for (uint32_t i = from + 1; i-- > 0;)
        if (SameBytes(Data + i, (const uint8_t*)s, n, caseSensitive)) return i;
    return kNotFound;
}

bool ByteString::HasMore(int32_t cursor) const { return cursor >= 0 && (uint32_t)cursor < Length; }

ByteString& ByteString::ReadLine(int32_t* cursor, ByteString& out) const {
    // Both failures are reported as text in out and leave the cursor alone, so a caller tells them
    // from a real line by asking HasMore first.
    if (!cursor) {
        out.Assign("Invalid param");
        return out;
    }
    if (!HasMore(*cursor)) {
        out.Assign("Out of bounds");
        return out;
    }
    uint32_t from = (uint32_t)*cursor;
    uint32_t j = from;
    while (j + 1 < Length && !(Data[j] == 13 && Data[j + 1] == 10)) j++;
    // Only the pair 13, 10 ends a line; either byte alone stays in it. In "ab", 13, 10, "cd" the
    // scan stops at 2 and the cursor becomes 4; the next call finds no pair, takes "cd" and leaves
    // the cursor at Length.
    bool found = j + 1 < Length;
    uint32_t end = found ? j : Length;
    // Taken as text: a NUL inside the line ends it.
    uint32_t n = 0;
    while (from + n < end && Data[from + n] != 0) n++;
    out.AssignBytes(Data + from, n);
    *cursor = found ? (int32_t)(j + 2) : (int32_t)Length;
    return out;
}

// ---------------------------------------------------------------- changing

void ByteString::AppendBytes(const void* bytes, uint32_t n) {
    if (!n) return;
    // Growing may move the block away from under bytes. The copy has its own block, so the nested
    // call goes straight to the append.
    if (bytes >= (const void*)Data && bytes < (const void*)(Data + Length)) {
        ByteString copy = FromBytes(bytes, n);
        AppendBytes(copy.Data, n);
        return;
    }
    uint32_t old = Length;
    Resize(old + n);
    std::memcpy(Data + old, bytes, n);
}

void ByteString::AppendByte(uint8_t b) { AppendBytes(&b, 1); }

// A count of 0 means the whole text up to its NUL, so an empty slice must go through AppendBytes,
// where 0 adds nothing.
void ByteString::Append(const char* s, uint32_t n) {
    if (!s) return;
    AppendBytes(s, n ? n : TextLength(s));
}

void ByteString::Append(const ByteString& other) {
    if (&other == this) {
        ByteString copy(other);
        AppendBytes(copy.Data, copy.Length);
        return;
    }
    AppendBytes(other.Data, other.Length);
}

void ByteString::AppendU32BE(uint32_t v) {
    uint8_t b[4] = {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
    AppendBytes(b, 4);
}

void ByteString::AppendU32LE(uint32_t v) {
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    AppendBytes(b, 4);
}

// Returns the start of n new zero bytes for the caller to fill, valid only until the next change
// of length.
uint8_t* ByteString::Extend(uint32_t n) {
    uint32_t old = Length;
    Resize(old + n);
    return Data + old;
}

void ByteString::Insert(const char* s, uint32_t pos, uint32_t n) {
    // A position equal to Length is allowed and appends; anything beyond leaves the string
    // unchanged.
    if (!s || pos > Length) return;
    if (!n) n = TextLength(s);
    if (!n) return;
    ByteString copy = FromBytes(s, n);  // s may point into this string
    uint32_t old = Length;
    Resize(old + n);
    std::memmove(Data + pos + n, Data + pos, old - pos);
    std::memcpy(Data + pos, copy.Data, n);
}

void ByteString::InsertByte(uint8_t b, uint32_t pos) {
    char c[2] = {(char)b, 0};
    if (b == 0) {
        if (pos > Length) return;
        uint32_t old = Length;
        Resize(old + 1);
        std::memmove(Data + pos + 1, Data + pos, old - pos);
        Data[pos] = 0;
        return;
    }
    Insert(c, pos, 1);
}

void ByteString::Erase(uint32_t pos, uint32_t count) {
    // The first test catches a sum that wraps. A range that does not fit erases nothing, not even
    // the part inside.
    if (pos + count < pos || pos + count > Length) return;
    // The tail moves down before the shrink, which would cut it off.
    std::memmove(Data + pos, Data + pos + count, Length - pos - count);
    Resize(Length - count);
}

void ByteString::ReplaceByte(uint8_t from, uint8_t to, uint32_t start, uint32_t count) {
    uint32_t done = 0;
    for (uint32_t i = start; i < Length; i++) {
        if (Data[i] != from) continue;
        Data[i] = to;
        // A count of 0 sets no limit, here as in Replace and RemoveAll.
        if (count && ++done == count) return;
    }
}

void ByteString::Replace(const char* pattern, const char* replacement, uint32_t start,
                         uint32_t count, bool caseSensitive) {
    uint32_t patLen = TextLength(pattern);
    if (!patLen) return;
    // Copied because the replacement may point into this string, whose block changes with every
    // Erase and Insert.
    ByteString with(replacement ? replacement : "");
    uint32_t done = 0;
    uint32_t at = start;
    for (;;) {
        uint32_t i = Find(pattern, at, caseSensitive);
        if (i == kNotFound) return;
        Erase(i, patLen);
        if (with.Length) Insert((const char*)with.Data, i, with.Length);
        at = i + with.Length;  // inserted text is never searched again
        if (count && ++done == count) return;
    }
}

void ByteString::RemoveAll(const char* s, uint32_t start, uint32_t count, bool caseSensitive) {
    uint32_t n = TextLength(s);
    if (!n) return;
    uint32_t done = 0;
    uint32_t at = start;
    for (;;) {
        uint32_t i = Find(s, at, caseSensitive);
        if (i == kNotFound) return;
        Erase(i, n);
        // The search goes on at the cut, so a match that forms across it stays: removing "ab" from
        // "aabb" leaves "ab".
        at = i;
        if (count && ++done == count) return;
    }
}

void ByteString::ToUpper() {
    for (uint32_t i = 0; i < Length; i++) Data[i] = FoldCase(Data[i]);
}

// NULs, backslashes and spaces are cut in any mix, so a root such as "C:\" loses its backslash too
// and becomes "C:".
void ByteString::TrimTrailing() {
    uint32_t n = Length;
    while (n && (Data[n - 1] == 0 || Data[n - 1] == '\\' || Data[n - 1] == ' ')) n--;
    if (n != Length) Resize(n);
}

// Converts v to digits of the given base, most significant first.
static uint32_t Digits(uint32_t v, uint32_t base, char* out) {
    // Base 2 needs up to 32 digits, and out must have room for those and the terminator.
    char tmp[33];
    uint32_t n = 0;
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        tmp[n++] = "0123456789ABCDEF"[v % base];
        v /= base;
    } while (v);
    for (uint32_t i = 0; i < n; i++) out[i] = tmp[n - 1 - i];
    out[n] = 0;
    return n;
}

void ByteString::FormatV(const char* format, va_list args) {
    if (!format) return;
    uint32_t base = Length;
    Append(format);
    // Added to an index in format, shift gives the matching place in this string. With "ab"
    // already here, "x%dy" and 123, the directive is at 1 + 2 = 3; afterwards shift is 2 + 3 - 2 =
    // 3, and y, index 3 in format, is at 6 in "abx123y".
    int32_t shift = (int32_t)base;
    uint32_t fmtLen = TextLength(format);
    for (uint32_t i = 0; i + 1 < fmtLen; i++) {
        // The scan reads format and not the growing string, so a percent sign in an inserted
        // argument is never expanded.
        if (format[i] != '%') continue;
        char buf[40];
        const char* text = buf;
        uint32_t textLen = 0;
        switch (format[i + 1]) {
            case 'd': {
                int32_t v = va_arg(args, int32_t);
                if (v < 0) {
                    buf[0] = '-';
                    // Negating as unsigned also handles the lowest int32_t, whose positive value
                    // does not fit the type.
                    textLen = 1 + Digits(0u - (uint32_t)v, 10, buf + 1);
                } else {
                    textLen = Digits((uint32_t)v, 10, buf);
                }
                break;
            }
            case 'h': textLen = Digits(va_arg(args, uint32_t), 16, buf); break;
            case 'b': textLen = Digits(va_arg(args, uint32_t), 2, buf); break;
            case 'c':
                buf[0] = (char)(va_arg(args, int) & 0xFF);
                textLen = 1;
                break;
            case 's':
                text = va_arg(args, const char*);
                if (!text) text = "";
                textLen = TextLength(text);
                break;
            // An unknown letter stays in the text and takes no argument. A doubled percent sign is
            // no escape: "%%d" with 5 gives "%5".
            default: continue;
        }
        uint32_t at = i + (uint32_t)shift;
        Erase(at, 2);
        if (textLen) {
            ByteString piece = FromBytes(text, textLen);
            uint32_t old = Length;
            Resize(old + textLen);
            std::memmove(Data + at + textLen, Data + at, old - at);
            std::memcpy(Data + at, piece.Data, textLen);
        }
        shift += (int32_t)textLen - 2;
        i++;  // the directive's letter is consumed
    }
}

// Adds the formatted text after the present content; call Clear first for a fresh text.
void ByteString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// ---------------------------------------------------------------- files

int32_t ByteString::LoadFileRange(const char* path, uint32_t offset, uint32_t count) {
    FileHandle f = FileOpenRead(path);
    // A file that does not open leaves the old content in place; past this point it is replaced.
    if (!f) return -3;
    uint32_t size = FileSize(f);
    FileSeek(f, offset);
    uint32_t available = offset < size ? size - offset : 0;
    // A count of 0 reads to the end, and a longer count is cut to what is there: size 100, offset
    // 90 and count 20 read 10 bytes. An offset at or past the end gives an empty string and the
    // result 0.
    uint32_t n = (count == 0 || available < count) ? available : count;
    // Free the old block and take a fresh zeroed one of the new length.
    if (Handle) {
        MemUnlock(Handle);
        MemFree(Handle);
        // A null Handle makes Resize allocate instead of reallocating the block just freed.
        Handle = nullptr;
    }
    Resize(n);
    if (n == 0) {
        FileClose(f);
        return 0;
    }
    int32_t got = FileRead(f, Data, n);
    FileClose(f);
    // After a short read the result is -1 but Length stays n, so the content is not to be used as
    // complete.
    return got == (int32_t)n ? 1 : -1;
}

int32_t ByteString::SaveToFile(const char* path) const {
    FileHandle f = FileCreate(path, false);
    if (!f) return -3;
    // An empty string still creates the file and counts as success. A failed or short write gives
    // -2, and the file is not removed here.
    int32_t put = Length ? FileWrite(f, Data, Length) : 0;
    FileClose(f);
    return put == (int32_t)Length ? 1 : -2;
}
