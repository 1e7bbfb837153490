// Value formatting and small readers (portable part).
#include "text/value_format.h"

#include <cstring>

#include "format/path_permutation.h"
#include "text/text_platform.h"
#include "text/variables.h"

// Turns sizes, numbers and dates into text or minute counts and handles hex identifiers, temporary
// names, string lists and path bytes. The routines keep no state between calls. What depends on
// the system comes in from outside: the platform files pass the separator, temporary folder and
// first number as arguments, while the clock and the file check are called through CurrentUtcTime
// and PathExists.
static uint32_t TenthDigit(uint64_t remainder) {
    uint64_t d = remainder / 100u;
    // Remainders run up to 1023, so 1000 and above would give the two-digit 10 without the cap.
    return (uint32_t)(d > 9u ? 9u : d);
}

void FormatSizeWith(uint64_t bytes, const char* separator, ByteString& out) {
    out.Clear();
    if (bytes < 1048576u) {
        out.Format("%d KB", (int32_t)(bytes / 1024u));
        return;
    }
    if (!separator || !separator[0]) separator = ",";
    uint64_t k = bytes / 1024u;
    if (k < 1048576u) {
        uint64_t m = k / 1024u;
        // 1572864 bytes give k = 1536, m = 1 and a remainder of 512, so the digit is 5: "1.5 MB"
        // with "." as separator.
        out.Format("%d%s%d MB", (int32_t)m, separator, (int32_t)TenthDigit(k - m * 1024u));
        return;
    }
    uint64_t m = k / 1024u;
    if (m < 1048576u) {
        uint64_t g = m / 1024u;
        out.Format("%d%s%d GB", (int32_t)g, separator, (int32_t)TenthDigit(m - g * 1024u));
        return;
    }
    uint64_t t = m / 1048576u;
    // The remainder is taken in GB, the next lower unit, which keeps it below 1024 as TenthDigit
    // expects.
    out.Format("%d%s%d TB", (int32_t)t, separator, (int32_t)TenthDigit(m / 1024u - t * 1024u));
}

char* FormatInt64(int64_t value, char* out) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude 2^63 does
    // not fit a signed value.
    uint64_t magnitude = value < 0 ? 0u - (uint64_t)value : (uint64_t)value;
    char* p = out;
    if (value < 0) *p++ = '-';
    uint64_t power = 1000000000000000000ull;  // 10^18
    bool written = false;
    for (;;) {
        uint64_t digit = magnitude / power;
        // Zeros are skipped until the first other digit; a value of 0 writes nothing here and gets
        // its single "0" after the loop.
        if (digit || written) {
            *p++ = (char)('0' + digit);
            written = true;
        }
        magnitude -= digit * power;
        if (power == 1) break;
        power /= 10u;
    }
    if (!written) *p++ = '0';
    *p = 0;
    return out;
}

static bool IsLeapYear(uint32_t y) { return (y % 4u == 0 && y % 100u != 0) || y % 400u == 0; }

uint32_t MinutesSinceYearAt(uint16_t year, const CivilTime& now) {
    static const uint32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    uint32_t days = 0;
    for (uint32_t y = year; y < now.year; y++) days += IsLeapYear(y) ? 366u : 365u;
    for (uint32_t m = 1; m < now.month && m <= 12; m++) days += kMonthDays[m - 1];
    // The table has 28 days for February. For 1 March 2024 counted from 2024 it gives 31 + 28 = 59
    // days, and this adds the leap day: 60.
    if (now.month > 2 && IsLeapYear(now.year)) days += 1;
    days += now.day ? now.day - 1u : 0u;
    return (days * 24u + now.hour) * 60u + now.minute;
}

uint32_t MinutesSinceYear(uint16_t year) { return MinutesSinceYearAt(year, CurrentUtcTime()); }

uint32_t ParseHex(const char* text) {
    if (!text) return 0;
    size_t n = std::strlen(text);
    if (n > 8) return 0;
    uint32_t value = 0;
    uint32_t shift = 0;
    // "1F" gives 15, then 1 << 4, together 31. The limit of 8 characters keeps the shift at 28 or
    // less.
    for (size_t i = n; i-- > 0; shift += 4) {
        uint8_t c = (uint8_t)text[i];
        uint32_t digit = (c >= '0' && c <= '9') ? c - '0' : (uint32_t)c - 55u;
        value += digit << shift;
    }
    return value;
}

void TempNameFolder(const char* systemTemp, ByteString& out) {
    if (!systemTemp || !systemTemp[0]) {
        out.Assign("C:\\");
        return;
    }
    out.Assign(systemTemp);
    if (out.Data[out.Length - 1] != '\\') out.AppendByte('\\');
}

char* MakeTempFileNameIn(char* out, const char* folder, const char* extension, int32_t start) {
    std::memset(out, 0, 260);
    ByteString name;
    // The count is unsigned so that passing the highest int32_t wraps instead of overflowing. The
    // name is only tested, not reserved: no file is created here.
    for (uint32_t n = (uint32_t)start;; n++) {
        name.Assign(folder);
        name.Append("qzt");
        name.Append(FormatDecimal((int32_t)n));
        name.Append(extension ? extension : "");
        if (!PathExists(name.CStr())) break;
    }
    uint32_t copy = name.Length < 259 ? name.Length : 259;
    std::memcpy(out, name.Data, copy);
    return out;
}

bool SplitStringList(const uint8_t* buffer, uint32_t length, uint32_t** offsets, uint32_t* count) {
    if (offsets) *offsets = nullptr;
    if (count) *count = 0;
    if (!buffer || length < 2 || buffer[0] == 0 || !offsets || !count) return false;
    // Counts with the same loop bounds that fill the list below, so the two must change together.
    // "a", NUL, "b", NUL, NUL has length 5; the scan covers bytes 0 to 2 and yields offsets 0 and
    // 2.
    uint32_t n = 1;
    for (uint32_t i = 0; i < length - 2; i++)
        if (buffer[i] == 0) n++;
    uint32_t* list = new uint32_t[n];
    list[0] = 0;
    uint32_t k = 1;
    for (uint32_t i = 0; i < length - 2; i++)
        if (buffer[i] == 0) list[k++] = i + 1;
    *offsets = list;
    *count = n;
    return true;
}

void UnpermuteBytes(ByteString& text) {
    for (uint32_t i = 0; i < text.Length; i++) text.Data[i] = UnpermuteByte(text.Data[i]);
}
