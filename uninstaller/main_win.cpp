// zelvan-uninstall.exe: removes an installation by the log appended to its
// own file (docs/uninstall-log.md).
//
//   zelvan-uninstall.exe [/SILENT] [/NOREMOVE] [/LOG[=FILE]]
//
// Exit code 1: the installation was removed (what could not be removed is
// reported, or scheduled for the next restart). 0: nothing was changed: the
// user declined, or the log is missing or damaged. Built with deployment
// exit codes (and not started by a setup): 0, 3010 when something waits for
// the next restart, 1602 declined, 1603 no usable log
// (docs/command-line.md).
#include <windows.h>

#include "app/command_line.h"
#include "foundation/build_options.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "fsutil/system_library.h"
#include "format/package_layout.h"
#include "uninstall/log_reader.h"
#include "uninstall/uninstaller_run.h"
#include "uninstaller/cleanup.h"
#include "uninstaller/removal.h"
#include "uninstaller/ui.h"
#include "uninstaller/uninstall_texts.h"

namespace {

bool g_ShowProgress = false;

void Progress(int32_t textIndex, uint32_t percent) {
    if (g_ShowProgress) ShowProgress(textIndex, percent);
}

// The uninstaller's folder must not be the current one while it is removed.
void LeaveInstallationFolders() {
    char windows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    if (n && n < MAX_PATH) SetCurrentDirectoryA(windows);
}

// How a removal ended, for the exit code.
enum Outcome { kRemoved, kRemovedRestart, kDeclined, kNoLog };

Outcome Uninstall(const UninstallSwitches& sw, const char* own) {
    UninstallLogData log;
    int32_t read = ReadUninstallLog(own, log);
    UninstallTexts texts;
    if (read == kLogRead) {
        texts.product = log.productName;
        if (log.pageBlock.Length) texts.parts = &log.page;
    }
    if (read != kLogRead) {
        RunLogNumber("log", "missing or damaged, result", read);
        if (!sw.silent) ShowTextBox(texts, kTextDamagedLog, MB_ICONERROR);
        return kNoLog;
    }
    RunLogLine("log", "read:", log.productName.CStr());
    if (!sw.silent && !AskConfirmation(texts)) {
        RunLogLine("confirmation", "declined");
        return kDeclined;
    }

    LeaveInstallationFolders();
    OwnFile self;
    self.path.Assign(own);
    self.topFolder = OutermostFolderHolding(log.sections[kLoggedDirectories], own);
    g_ShowProgress = !sw.silent;
    if (g_ShowProgress) OpenProgress(texts);
    RemovalReport report;
    RunRemoval(log, self, Progress, report);
    if (g_ShowProgress) CloseProgress();
    if (!sw.silent) ShowReport(texts, report);
    RunLogNumber("removal", "done; items not removed:", report.notRemovedCount);
    RunLogNumber("removal", "items left for the next restart:", report.scheduledCount);
    StartCleanup(self, sw.noRemove);
    return report.scheduledCount ? kRemovedRestart : kRemoved;
}

// The exit code of an outcome: 1 removed, 0 not; deployment codes when the
// builder set them and no setup started this run.
uint32_t ExitCode(Outcome o) {
    bool deployment = (BuildOptionFlags() & layout::buildopts::kDeploymentExitCodes) &&
                      GetEnvironmentVariableA(kSetupCallerVariable, nullptr, 0) == 0;
    bool removed = o == kRemoved || o == kRemovedRestart;
    if (!deployment) return removed ? 1u : 0u;
    return DeploymentExitCode(removed, o == kDeclined ? kEndCancelled : kEndFailed,
                              o == kRemovedRestart ? kRestartNeeded : kRestartNone);
}

void OpenLog(const CommandLineSwitches& admin, const char* own) {
    ByteString path(admin.LogPath);
    if (!path.Length) {
        char temp[MAX_PATH + 1] = {};
        DWORD n = GetTempPathA(MAX_PATH, temp);
        path = RunLogDefaultPath(n && n <= MAX_PATH ? temp : "", own);
    }
    if (!RunLogOpen(path.CStr())) return;
    RunLogLine("uninstaller", own);
    RunLogLine("command line", GetCommandLineA());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RestrictDllSearch();  // first: nothing is loaded by name from the folder it runs in
    UninstallSwitches sw;
    ParseUninstallSwitches(GetCommandLineA(), sw);
    // No "insert the disk" or "cannot load" boxes for missing media or
    // servers during the removal (the modes a silent setup gave this process
    // are kept); silent, and as the clean-up helper, no fault box either:
    // nobody would answer it, and the setup that started it would wait.
    UINT inherited = SetErrorMode(0);
    SetErrorMode(inherited | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    if (sw.silent || sw.cleanup) EndQuietlyOnFault();
    if (sw.cleanup) return RunCleanupHelper(sw);
    char own[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, own, MAX_PATH);
    if (!n || n >= MAX_PATH) return (int)ExitCode(kNoLog);
    CommandLineSwitches admin = ParseSwitches(GetCommandLineA());
    if (admin.Log) OpenLog(admin, own);
    uint32_t code = ExitCode(Uninstall(sw, own));
    RunLogNumber("exit", "exit code", code);
    RunLogClose();
    return (int)code;
}
