// The portable half of error reporting: the silent answers, the title rule
// and the exit-code convention. The boxes themselves are in errors_win.cpp
// (MessageBoxA) and errors_host.cpp (standard error, for host tools).
#include "foundation/errors.h"

#include "format/package_layout.h"
#include "foundation/build_options.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"

int32_t SilentAnswer(uint32_t style) {
    // Icon bits are masked off: style 0x24, yes/no with a question icon, leaves 4 and answers Yes.
    switch (style & 0xF) {
        case kMbOk: return kIdOk;
        case kMbOkCancel: return kIdOk;
        // Ignore here, and Cancel for retry/cancel below, since answering Retry with nobody
        // present could repeat a failing step forever.
        case kMbAbortRetryIgnore: return kIdIgnore;
        case kMbYesNoCancel: return kIdYes;
        case kMbYesNo: return kIdYes;
        case kMbRetryCancel: return kIdCancel;
        default: return kIdYes;
    }
}

void LogMessageBox(const char* text, int32_t answer, bool silent) {
    if (!g_RunLog.File) return;
    static const char* const kNames[] = {"none", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    // The line breaks are replaced in a copy, so the caller's text stays as it was and each box
    // takes one log line.
    ByteString line(text ? text : "");
    line.ReplaceByte('\r', ' ', 0, line.Length);
    line.ReplaceByte('\n', ' ', 0, line.Length);
    const char* name = answer >= 0 && answer <= kIdNo ? kNames[answer] : "other";
    RunLogLine(silent ? "message (silent)" : "message", line.CStr(), "->", name);
}

const char* MessageTitle(const char* title) {
    if (title && title[0]) return title;
    if (g_Setup.WizardTitle.Length) return g_Setup.WizardTitle.CStr();
    if (g_Setup.WindowTitle.Length) return g_Setup.WindowTitle.CStr();
    return "Zelvan Installer";
}

uint32_t DeploymentExitCode(bool success, uint8_t endReason, uint8_t restartState) {
    if (success) {
        static const uint32_t kByRestart[] = {0, 3010, 1641};  // kRestartNone, Needed, Started
        // The table is indexed by the restart state, so its order must follow the enum; a value
        // past kRestartStarted counts as plain success.
        return restartState <= kRestartStarted ? kByRestart[restartState] : 0;
    }
    static const uint32_t kByReason[] = {1603, 1602, 1618};  // kEndFailed, Cancelled, AnotherRunning
    // An unknown reason falls back to the general failure code, 1603.
    return endReason <= kEndAnotherRunning ? kByReason[endReason] : 1603;
}

uint32_t ExitCodeFor(bool success) {
    if (BuildOptionFlags() & layout::buildopts::kDeploymentExitCodes)
        return DeploymentExitCode(success, g_Setup.EndReason, g_Setup.RestartState);
    // A failure gives 0 normally and 1 with RevertExitCode set; a success gives the opposite.
    bool one = g_Setup.RevertExitCode ? !success : success;
    return one ? 1u : 0u;
}

static ExitHook g_ExitHook = nullptr;

// Handing back the old hook lets a caller put it back afterwards.
ExitHook SetExitHook(ExitHook hook) {
    ExitHook old = g_ExitHook;
    g_ExitHook = hook;
    return old;
}

void RunExitHook(uint32_t exitCode) {
    if (g_ExitHook) g_ExitHook(exitCode);
}

int32_t ShowError(WindowHandle owner, const char* text, const char* title) {
    // A null text gets this fixed English wording here, not message 11; FatalError resolves its
    // text through FatalErrorText before it comes to this.
    return ShowMessage(owner, text ? text : "Out of memory", title, kMbIconHand);
}

// The null travels to FatalErrorText, which picks message 11 without allocating.
void FatalOutOfMemory() { FatalError(nullptr); }

const char* FatalErrorText(const char* text) {
    if (text) return text;
    // Entry 11 is read in place: making a terminated copy could itself fail.
    static char buffer[512];
    const ByteString& m = g_Setup.MessageTable[11];
    // Clipped to 511 bytes to leave room for the terminator: a 600-byte message loses its last 89.
    uint32_t n = m.Length < sizeof(buffer) - 1 ? m.Length : (uint32_t)sizeof(buffer) - 1;
    for (uint32_t i = 0; i < n; i++) buffer[i] = (char)m.Data[i];
    buffer[n] = 0;
    return buffer;
}

