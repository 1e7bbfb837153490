// zelvan-uninstall.exe: removes an installation by the log appended to its
// own file (docs/uninstall-log.md).
//
//   zelvan-uninstall.exe [/SILENT] [/NOREMOVE]
//
// Exit code 1: the installation was removed (what could not be removed is
// reported, or scheduled for the next restart). 0: nothing was changed: the
// user declined, or the log is missing or damaged.
#include <windows.h>

#include "fsutil/system_library.h"
#include "uninstall/log_reader.h"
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

int Uninstall(const UninstallSwitches& sw) {
    char own[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, own, MAX_PATH);
    if (!n || n >= MAX_PATH) return 0;
    UninstallLogData log;
    int32_t read = ReadUninstallLog(own, log);
    UninstallTexts texts;
    if (read == kLogRead) {
        texts.product = log.productName;
        if (log.pageBlock.Length) texts.parts = &log.page;
    }
    if (read != kLogRead) {
        if (!sw.silent) ShowTextBox(texts, kTextDamagedLog, MB_ICONERROR);
        return 0;
    }
    if (!sw.silent && !AskConfirmation(texts)) return 0;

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
    StartCleanup(self, sw.noRemove);
    return 1;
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
    return Uninstall(sw);
}
