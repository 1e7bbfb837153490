/*
 * Builds JSON text piece by piece in one string and puts in the commas itself. Each value first
 * passes BeforeValue, which reads the stack of open brackets and the after-key flag to decide on a
 * comma; Close only pops that stack. Nesting mistakes meet asserts at most, so the caller must
 * keep brackets, keys and values in order.
 */
#include "inspect/json_writer.h"

#include <cassert>
#include <cstdio>

#include "inspect/inspect_text.h"

std::string JsonQuote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                    out += buf;
                } else {
                    out += (char)c;
                }
        }
    }
    return out + "\"";
}

// A value right after its key gets no comma, because Key has already written the one due.
// Otherwise the innermost container decides: 1 and then 2 in an array come out as 1 and then ,2.
// At top level the stack is empty and nothing is added.
void JsonWriter::BeforeValue() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!empty.empty()) {
        if (!empty.back()) out += ",";
        empty.back() = false;
    }
}

void JsonWriter::Open(char bracket) {
    assert(bracket == '{' || bracket == '[');
    BeforeValue();
    out += bracket;
    empty.push_back(true);
}

void JsonWriter::Close(char bracket) {
    assert(!empty.empty() && !afterKey);
    empty.pop_back();
    out += bracket;
}

void JsonWriter::Key(const char* name) {
    assert(!empty.empty() && !afterKey);
    BeforeValue();
    out += JsonQuote(name);
    out += ":";
    afterKey = true;
}

void JsonWriter::Utf8(const std::string& s) {
    BeforeValue();
    out += JsonQuote(s);
}

void JsonWriter::Bytes(const ByteString& s) { Utf8(Cp1252ToUtf8(s)); }

void JsonWriter::Number(int64_t n) {
    BeforeValue();
    out += std::to_string(n);
}

void JsonWriter::Bool(bool b) {
    BeforeValue();
    out += b ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out += "null";
}
