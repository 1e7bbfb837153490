// A small JSON writer for `zelvan-build inspect --json`: objects, arrays,
// strings, numbers and booleans, written in order into one std::string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/byte_string.h"

struct JsonWriter {
    std::string out;
    // One entry per open object or array: true while nothing is in it yet.
    std::vector<bool> empty;

    // The caller keeps the grammar: Key only directly inside an object, and
    // exactly one value after each Key; Open/Close pairs balanced.
    void Open(char bracket);   // '{' or '['
    void Close(char bracket);  // '}' or ']'
    void Key(const char* name);
    // A string value. Utf8: `s` is UTF-8 already; Bytes: a stored
    // Windows-1252 text, converted to UTF-8.
    void Utf8(const std::string& s);
    void Bytes(const ByteString& s);
    void Number(int64_t n);
    void Bool(bool b);
    void Null();

    // Shorthands for a key and its value.
    void Field(const char* name, const std::string& s) { Key(name); Utf8(s); }
    void Field(const char* name, const ByteString& s) { Key(name); Bytes(s); }
    void Field(const char* name, int64_t n) { Key(name); Number(n); }

  private:
    void BeforeValue();
    bool afterKey = false;
};

// `s` as a JSON string literal: '"' and '\' escaped, the control characters
// U+0000 .. U+001F and U+007F as \n, \t, ... or \u00XX; every other byte
// copied (so UTF-8 stays UTF-8).
std::string JsonQuote(const std::string& s);
