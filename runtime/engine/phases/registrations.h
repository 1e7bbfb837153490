// Self-registration of the installed COM servers and type libraries (the
// start of phase 8), the event-driven file operations, and the small rules
// they follow. The rules are portable; the work is in *_win.cpp.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

// How a queued file is registered, by its last four characters upper-cased.
enum : int32_t {
    kRegisterInProcess = 0,   // DllRegisterServer (every other extension: .DLL, .OCX, ...)
    kRegisterTypeLibrary = 1, // ".TLB", ".OLB": LoadTypeLib + RegisterTypeLib
    kRegisterLocalServer = 2, // ".EXE": started with "/RegServer", not waited for
};
int32_t RegistrationKind(const ByteString& path);

// The message of the failed registrations: `base` with every "<\n>" turned
// into a line feed, a line feed, then `failures` (paths separated by line
// feeds).
void ComposeRegistrationFailure(const char* base, const ByteString& failures, ByteString& out);

// The message number and English fallback of that message.
enum : int { kMsgRegistrationFailed = 176 };
extern const char* const kRegistrationFailedFallback;

// Registers every SelfRegistrationItem* of `list` in list order (descending
// registerOrder) with the file's folder as the current folder, deletes the
// items and empties the list. When any failed: one ShowError owned by the
// main window with the text of "<__Internal_RegistrationFailed__>" (or
// message 176) and the failed paths. Returns the number of failures.
int32_t RegisterQueuedFiles(PtrArray& list);

// --- file operations attached to wizard events ---

// True when a copy or move to `destination` registers a font: at least four
// characters ending in ".TTF" (any case).
bool IsFontDestination(const ByteString& destination);

// Runs every g_Setup.Toc.FileOperations record whose event is `event` and
// whose condition holds, in stored order, once (its event becomes -1).
// Texts get the three passes. Returns the number of operations that created
// something new: a copy whose destination did not exist before and a folder
// creation. A copy that created a file records it in the uninstall log's
// fileList; a copy or move to a .TTF destination adds the font to the system
// and tells the top-level windows. Failures are not reported.
int32_t RunFileOperations(int32_t event);
