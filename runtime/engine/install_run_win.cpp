// The install run. Phase 1 (the product's files) is in place; the later
// phases join at the marked steps.
#include <windows.h>

#include <initializer_list>

#include "engine/install_files.h"
#include "engine/install_run.h"
#include "engine/registry_phase.h"
#include "engine/shortcuts.h"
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

// Installer placeholders and variables in every text of the shortcut and INI
// records, once at the start of the run (folder placeholders follow in their
// phases).
static void ExpandRunRecordTexts() {
    Toc& t = g_Setup.Toc;
    for (int32_t i = 0; i < t.Shortcuts.Count; i++) {
        ShortcutEntry* e = (ShortcutEntry*)t.Shortcuts.At(i);
        for (ByteString* text : {&e->target, &e->linkPath, &e->arguments, &e->workingFolder, &e->iconLocation}) {
            ExpandInstallerPlaceholders(*text);
            ExpandVariables(*text);
        }
    }
    for (int32_t i = 0; i < t.IniEntries.Count; i++) {
        IniEntry* e = (IniEntry*)t.IniEntries.At(i);
        for (ByteString* text : {&e->file, &e->section, &e->line}) {
            ExpandInstallerPlaceholders(*text);
            ExpandVariables(*text);
        }
    }
}

// The status line (control 20) of the progress page, unless silent.
static void ShowPhaseStatus(int message, const char* fallback) {
    if (g_Setup.Silent || !g_Setup.ProgressWindow) return;
    SetDlgItemTextA((HWND)g_Setup.ProgressWindow, 20, g_Setup.Message(message, fallback));
}

bool RunInstallation(void* progressWindow) {
    SetupState& s = g_Setup;
    s.ProgressWindow = progressWindow;
    SetFileProgressSink(AddFileProgress);
    TakeOverCreatedFolders();  // every folder created from here on goes into directoryList
    SetSourcePathExpander(ExpandStandard);

    // Silent mode: the page hooks the wizard would have called, the
    // prerequisite step and the disk-space check come here.

    const char* installDir = GetVariableText("<InstallDir>");
    if (installDir && lstrlenA(installDir) > 3 && !CreateDirectoryPath(installDir, false)) return false;

    ExpandRunRecordTexts();  // shortcut and INI records; text edits join here

    s.InstallPhase = 1;
    UpdateProgress(0, 0);
    if (!InstallFiles()) return false;

    // Phases 2 (music conversion) and 3 (slideshow conversion) join here.

    s.InstallPhase = 4;
    ShowPhaseStatus(kMsgRegistryStatus, "Writing the registry...");
    UpdateProgress(0, 0);
    UpdateProgress(0, 0);
    if (WriteRegistryPhase() > 0) return false;  // message 133 shown

    s.InstallPhase = 5;
    ShowPhaseStatus(kMsgIniStatus, "Writing INI files...");
    UpdateProgress(0, 0);
    WriteIniEntries();

    // Phase 6 (text file edits) joins here.

    s.InstallPhase = 7;
    ShowPhaseStatus(kMsgShortcutStatus, "Creating shortcuts...");
    UpdateProgress(0, 0);
    RunShortcutPhase();  // a failure shows message 138 and the run goes on

    // Phase 8 (registrations, then the uninstall log and the uninstaller)
    // joins here.

    UpdateProgress(100, 0);
    return true;
}
