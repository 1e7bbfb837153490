/*
 * Writes a run's text log through one global file handle, where null means no log is open. Numbers
 * and system error codes are turned into text and then take the same path as plain lines, which
 * are built whole before being written.
 */
#include "foundation/run_log.h"

#include <initializer_list>

#include "foundation/byte_string.h"

RunLog g_RunLog;

bool RunLogOpen(const char* path) {
    // Closing first means that a failed open leaves no log at all, not the previous one.
    RunLogClose();
    if (!path || !path[0]) return false;
    g_RunLog.File = FileCreate(path, true);
    return g_RunLog.File != nullptr;
}

void RunLogClose() {
    if (g_RunLog.File) FileClose(g_RunLog.File);
    g_RunLog.File = nullptr;
}

// Writes the whole line at once; a short or failed write ends the log.
static void WriteLine(ByteString& line) {
    line.Append("\r\n");
    if (FileWrite(g_RunLog.File, line.Data, line.Length) != (int32_t)line.Length) RunLogClose();
}

void RunLogLineSlow(const char* tag, const char* a, const char* b, const char* c) {
    ByteString line(tag ? tag : "");
    line.Append(":");
    for (const char* part : {a, b, c}) {
        // Null parts are skipped along with their blank.
        if (!part) continue;
        line.Append(" ");
        line.Append(part);
    }
    WriteLine(line);
}

// `n` in decimal into the end of `buffer` (24 bytes); returns its start.
static const char* Decimal(int64_t n, char* buffer) {
    uint32_t i = 24;
    buffer[--i] = 0;
    // Negating as unsigned also works for the lowest 64-bit value, which has no positive
    // counterpart.
    uint64_t v = n < 0 ? 0 - (uint64_t)n : (uint64_t)n;
    // Digits come out last first, so the buffer fills backwards; -42 starts at index 20. Zero
    // still gets one digit.
    do {
        buffer[--i] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    if (n < 0) buffer[--i] = '-';
    return buffer + i;
}

void RunLogNumberSlow(const char* tag, const char* text, int64_t n) {
    char digits[24];
    RunLogLineSlow(tag, text, Decimal(n, digits), nullptr);
}

void RunLogErrorSlow(const char* tag, const char* text, uint32_t code) {
    char system[512];
    RunLogSystemText(code, system, sizeof(system));
    char digits[24];
    ByteString detail("system error ");
    detail.Append(Decimal(code, digits));
    detail.Append(":");
    RunLogLineSlow(tag, text, detail.CStr(), system[0] ? system : "(no text)");
}
