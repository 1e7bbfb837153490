#include "inspect/inspect_text.h"

#include <cstdio>

std::string QuoteBytes(const ByteString& s) {
    std::string out = "\"";
    for (uint32_t i = 0; i < s.Length; i++) {
        uint8_t c = s.Data[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c >= 0x20 && c < 0x7F) {
            out += (char)c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}
