// A tiny writer of table-of-contents bytes for crafting test input by hand
// (independent of the builder's writer).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/byte_string.h"

struct TocBytes {
    std::string b;
    TocBytes& U32(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back((char)(v >> s));
        return *this;
    }
    TocBytes& Text(const std::string& t) {
        b += t;
        b.push_back('\0');
        return *this;
    }
    TocBytes& NoCondition() { return U32(0); }
    ByteString Get() const { return ByteString::FromBytes(b.data(), (uint32_t)b.size()); }
};

inline std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }
