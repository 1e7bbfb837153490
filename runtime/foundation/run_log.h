// The run log: a plain-text account of one run of the setup or the
// uninstaller, asked for with "/LOG=FILE" or "/LOG" (docs/command-line.md).
//
// Off unless a log was opened: every call then costs one test of
// g_RunLog.File. Each line is written with one system write as it is made
// (no buffer of our own), so the log is complete up to the last line when
// the process ends in any way, a crash included. A failed write closes the
// log and the run goes on without it.
//
// Lines are "tag: text" with up to three parts joined as given; nothing is
// formatted except RunLogNumber's decimal and RunLogError's system text.
#pragma once

#include <cstdint>

#include "foundation/file_io.h"

struct RunLog {
    FileHandle File = nullptr;
};
extern RunLog g_RunLog;

// Creates (replacing) the log file at `path`; false when it cannot be made.
bool RunLogOpen(const char* path);
void RunLogClose();

// "tag: a b c" (null parts left out), CR LF.
void RunLogLineSlow(const char* tag, const char* a, const char* b, const char* c);
inline void RunLogLine(const char* tag, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr) {
    if (g_RunLog.File) RunLogLineSlow(tag, a, b, c);
}
// "tag: text N".
void RunLogNumberSlow(const char* tag, const char* text, int64_t n);
inline void RunLogNumber(const char* tag, const char* text, int64_t n) {
    if (g_RunLog.File) RunLogNumberSlow(tag, text, n);
}
// "tag: text: system error N: <the system's text for N>".
void RunLogErrorSlow(const char* tag, const char* text, uint32_t code);
inline void RunLogError(const char* tag, const char* text, uint32_t code) {
    if (g_RunLog.File) RunLogErrorSlow(tag, text, code);
}

// The system's text for an error code, without a trailing line break;
// empty when the system has none (run_log_win.cpp, run_log_host.cpp).
void RunLogSystemText(uint32_t code, char* out, uint32_t size);
