// The one way of reporting problems and of leaving the process.
//
// ShowMessage is the installer's message box. In silent mode it shows nothing
// and answers as a user who goes on would (see SilentAnswer). FatalError and
// ExitSetup never return: every cancelled, refused or failed setup ends
// through ExitSetup, which closes the codec's output, rolls back what the
// uninstall log recorded, cleans up and exits with the failure exit code.
#pragma once

#include <cstdint>

typedef void* WindowHandle;  // HWND on Windows

// The window that owns a message box when none is given: the active wizard
// page, else the page waiting to be destroyed, else the main window.
// Windows only (foundation/errors_win.cpp).
WindowHandle ActiveOwnerWindow();
// The wizard's part of that choice: the window of the active page, else of
// the closing page, else null (the main window then). Set when the wizard
// starts; null (the default) leaves the main window as the owner.
void SetPageOwnerFinder(WindowHandle (*finder)());

// MessageBox button groups and answers used by the runtime.
enum : uint32_t {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbIconHand = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
};
enum : int32_t { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// The answer of a user who goes on, by the button group in the low 4 bits.
int32_t SilentAnswer(uint32_t style);

// The title rule: `title` when given and not empty, else the wizard title,
// else the window title, else "Zelvan Installer".
const char* MessageTitle(const char* title);

// Notes a box in the run log: "message (silent): TEXT -> Yes" (line breaks of
// the text become blanks). Off, it costs one test.
void LogMessageBox(const char* text, int32_t answer, bool silent);

int32_t ShowMessage(WindowHandle owner, const char* text, const char* title, uint32_t style);
// Stop icon with OK; a null text shows "Out of memory".
int32_t ShowError(WindowHandle owner, const char* text, const char* title);
[[noreturn]] void FatalError(const char* text);
// FatalError with the language's out-of-memory text (message 11).
[[noreturn]] void FatalOutOfMemory();
[[noreturn]] void ExitSetup(int full);

// The last word before the process ends: every exit path (ExitSetup, the
// restart) calls the hook with its exit code first. Test programs install one
// that fails a test reaching an exit it did not expect, host tools one that
// turns the setup's failure into their own. Null, the default, does nothing;
// a hook may end the process itself. Returns the hook it replaces.
typedef void (*ExitHook)(uint32_t exitCode);
ExitHook SetExitHook(ExitHook hook);
// Calls the installed hook, if any, with `exitCode`.
void RunExitHook(uint32_t exitCode);
// The text FatalError shows: `text`, or message 11 when none is given.
const char* FatalErrorText(const char* text);

// Process exit code for an internal success or failure, by the convention:
// success 1 / failure 0, inverted when RevertExitCode is set. A setup built
// with deployment exit codes (BuildOptionFlags) gives DeploymentExitCode
// instead, "/REVERT" or not.
uint32_t ExitCodeFor(bool success);

// Why a setup ends without success, and whether a restart is due: set where
// it happens (SetupState EndReason, RestartState); only deployment exit codes
// tell them apart.
enum : uint8_t { kEndFailed = 0, kEndCancelled = 1, kEndAnotherRunning = 2 };
enum : uint8_t { kRestartNone = 0, kRestartNeeded = 1, kRestartStarted = 2 };
// The codes deployment tools read (docs/command-line.md): success 0, 3010
// when a restart is needed, 1641 when the setup started it; failure 1603,
// 1602 when cancelled, 1618 when another run of the setup is going on.
uint32_t DeploymentExitCode(bool success, uint8_t endReason, uint8_t restartState);
