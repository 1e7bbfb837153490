// The install run. Phase 1 (the product's files) is in place; the later
// phases join at the marked steps.
#include <windows.h>

#include "engine/install_files.h"
#include "engine/install_run.h"
#include "engine/file_progress.h"
#include "engine/file_stream.h"
#include "fsutil/file_utils.h"
#include "foundation/setup_state.h"
#include "text/variables.h"
#include "uninstall/uninstall_log.h"

namespace {

void PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

}  // namespace

void UpdateProgress(uint32_t phasePercent, uint32_t amount) {
    if (g_Setup.Silent) return;
    // The bars of the progress page arrive with the page; until then the
    // windows are kept alive.
    PumpMessages();
}

// The sink of the file readers' progress reports: InstalledBytes and the
// bars, when the product's byte total is known.
static void AddFileProgress(uint32_t count) {
    SetupState& s = g_Setup;
    if (s.ProgressTotalFiles == 0) return;
    s.InstalledBytes += count;
    UpdateProgress((uint32_t)(s.InstalledBytes * 100 / s.ProgressTotalFiles), (uint32_t)s.InstalledBytes);
}

// Every folder the run creates is recorded for the uninstaller.
static void RecordFolder(const char* fullPath) { AddLogEntry(g_Setup.Uninstall.directoryList, fullPath); }

bool RunInstallation(void* progressWindow) {
    SetupState& s = g_Setup;
    s.ProgressWindow = progressWindow;
    SetFileProgressSink(AddFileProgress);
    SetFolderRecorder(RecordFolder);
    SetSourcePathExpander(ExpandStandard);

    // Silent mode: the page hooks the wizard would have called, the
    // prerequisite step and the disk-space check come here.

    const char* installDir = GetVariableText("<InstallDir>");
    if (installDir && lstrlenA(installDir) > 3 && !CreateDirectoryPath(installDir, false)) return false;

    // Expanding the shortcut, INI and text-edit records comes here.

    s.InstallPhase = 1;
    UpdateProgress(0, 0);
    if (!InstallFiles()) return false;

    // Phases 2 (music conversion), 3 (slideshow conversion), 4 (registry),
    // 5 (INI files), 6 (text file edits), 7 (shortcuts) and 8 (registrations,
    // then the uninstall log and the uninstaller) follow here in this order.

    UpdateProgress(100, 0);
    return true;
}
