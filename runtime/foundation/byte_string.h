// ByteString: the one text and buffer type of the runtime.
//
// Raw bytes with an explicit length and no stored terminator (CStr adds one
// on demand). The block is always exactly Length bytes (Length + 1 right after
// CStr): every change of length reallocates, growth reads as zero, and a
// pointer into Data is valid only until the next change of length. A failed
// allocation never returns: it goes to FatalError with the out-of-memory text.
//
// Not-found results and out-of-range reads are 0xFFFFFFFF (kNotFound).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/global_memory.h"

static const uint32_t kNotFound = 0xFFFFFFFFu;

// The 32-bit word at `p`, little- or big-endian: the one decoder of stored
// words. The caller has checked that four bytes are there.
inline uint32_t LoadU32LE(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline uint32_t LoadU32BE(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

struct ByteString {
    uint32_t Length = 0;
    MemHandle Handle = nullptr;
    uint8_t* Data = nullptr;

    ByteString();
    explicit ByteString(uint8_t c);
    ByteString(const char* s);  // NOLINT: texts convert implicitly, as callers expect
    ByteString(const ByteString& other);
    ByteString& operator=(const ByteString& other);
    ~ByteString();

    // --- construction from raw bytes (not a text) ---
    static ByteString FromBytes(const void* bytes, uint32_t n);

    void Assign(const char* s);
    void Assign(const ByteString& other);
    void AssignBytes(const void* bytes, uint32_t n);

    // --- reading ---
    uint8_t At(uint32_t pos) const;
    char* CStr();
    uint32_t ReadU16BE(uint32_t offset) const;
    uint32_t ReadU32BE(uint32_t offset) const;
    uint32_t ReadU32LE(uint32_t offset) const;
    bool StartsWith(const char* s) const;
    bool Equals(const ByteString& other, bool caseSensitive) const;
    bool Equals(const char* s, bool caseSensitive) const;
    // The shared result string: valid until the next Mid call anywhere.
    ByteString& Mid(uint32_t pos, uint32_t count) const;
    uint32_t FindByte(uint8_t b, uint32_t start) const;
    uint32_t Find(const char* s, uint32_t start, bool caseSensitive) const;
    uint32_t FindLast(const char* s, uint32_t start, bool caseSensitive) const;
    bool HasMore(int32_t cursor) const;
    ByteString& ReadLine(int32_t* cursor, ByteString& out) const;

    // --- changing ---
    void AppendByte(uint8_t b);
    void Append(const char* s, uint32_t n = 0);
    void Append(const ByteString& other);
    void AppendBytes(const void* bytes, uint32_t n);
    void AppendU32BE(uint32_t v);
    void AppendU32LE(uint32_t v);
    uint8_t* Extend(uint32_t n);
    void Insert(const char* s, uint32_t pos, uint32_t n = 0);
    void InsertByte(uint8_t b, uint32_t pos);
    void Erase(uint32_t pos, uint32_t count);
    void ReplaceByte(uint8_t from, uint8_t to, uint32_t start, uint32_t count);
    void Replace(const char* pattern, const char* replacement, uint32_t start, uint32_t count,
                 bool caseSensitive);
    void RemoveAll(const char* s, uint32_t start, uint32_t count, bool caseSensitive);
    void ToUpper();
    void TrimTrailing();
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    void Clear();

    // --- sealed blocks ---
    bool Seal();
    bool SealWith(uint8_t step, uint8_t start);  // deterministic form for the builder
    bool Unseal();

    // --- files ---
    int32_t LoadFileRange(const char* path, uint32_t offset, uint32_t count);
    int32_t SaveToFile(const char* path) const;

    // Resizes to exactly n bytes (growth zeroed).
    void Resize(uint32_t n);
};

// The case folding of every case-insensitive operation: a..z and the three
// Latin-1 letters 0xE5, 0xE4, 0xF6 to their capitals; nothing else changes.
uint8_t FoldCase(uint8_t c);
