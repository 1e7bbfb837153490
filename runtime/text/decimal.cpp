// The one decimal conversion used wherever numbers meet text.
#include <cstring>

#include "text/variables.h"

// Contract: as ParseDecimal(const char*), over the bytes of `text` up to its
// length or its first NUL.
int32_t ParseDecimal(const ByteString& text) {
    uint32_t i = 0;
    while (i < text.Length && (text.Data[i] == ' ' || (text.Data[i] >= 9 && text.Data[i] <= 13))) i++;
    bool negative = false;
    if (i < text.Length && (text.Data[i] == '-' || text.Data[i] == '+')) negative = text.Data[i++] == '-';
    uint32_t value = 0;  // unsigned arithmetic: wrap-around is defined
    for (; i < text.Length && text.Data[i] >= '0' && text.Data[i] <= '9'; i++)
        value = value * 10u + (uint32_t)(text.Data[i] - '0');
    return (int32_t)(negative ? 0u - value : value);
}

int32_t ParseDecimal(const char* text) {
    if (!text) return 0;
    ByteString view;
    view.AssignBytes(text, (uint32_t)std::strlen(text));
    return ParseDecimal(view);
}

ByteString FormatUnsigned(uint32_t value) {
    char digits[11];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10u);
        value /= 10u;
    } while (value);
    ByteString out;
    uint8_t* p = out.Extend((uint32_t)n);
    for (int i = 0; i < n; i++) p[i] = (uint8_t)digits[n - 1 - i];
    return out;
}

ByteString FormatDecimal(int32_t value) {
    if (value >= 0) return FormatUnsigned((uint32_t)value);
    ByteString out("-");
    out.Append(FormatUnsigned(0u - (uint32_t)value));
    return out;
}
