// The install run: the eight phases in their order, the progress bars and
// the silent hooks around them.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <initializer_list>

#include "stream/file_progress.h"
#include "stream/file_stream.h"
#include "engine/files/install_files.h"
#include "engine/phases/install_run.h"
#include "engine/phases/run_progress.h"
#include "engine/phases/later_phases.h"
#include "engine/shared/progress.h"
#include "engine/phases/registrations.h"
#include "engine/phases/registry_phase.h"
#include "engine/phases/shortcuts.h"
#include "engine/phases/text_edits.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "package/plugin.h"
#include "text/variables.h"
#include "uninstall/uninstall_log.h"

namespace {

// Controls of the progress page.
enum : int { kStatusLine = 20 };  // the bars are with run_progress_win.cpp
// Status messages of phases 6 and 8 (4, 5 and 7 are with their phases).
enum : int { kMsgTextEditStatus = 136, kMsgRegistrationStatus = 139 };

// The sink of the file readers' progress reports (ReportFileProgress):
// InstalledBytes and the bars, when the product's byte total is known.
void AddFileProgress(uint32_t count) {
    SetupState& s = g_Setup;
    if (s.ProgressTotalFiles == 0) return;
    s.InstalledBytes += count;
    UpdateProgress((uint32_t)(s.InstalledBytes * 100 / s.ProgressTotalFiles), (uint32_t)s.InstalledBytes);
}

// Installer placeholders and variables in every text of the shortcut, INI
// and text-edit records, once at the start of the run (folder placeholders
// follow in their phases).
void ExpandRunRecordTexts() {
    Toc& t = g_Setup.Toc;
    auto expand = [](std::initializer_list<ByteString*> texts) {
        for (ByteString* text : texts) {
            ExpandInstallerPlaceholders(*text);
            ExpandVariables(*text);
        }
    };
    for (int32_t i = 0; i < t.Shortcuts.Count; i++) {
        ShortcutEntry* e = (ShortcutEntry*)t.Shortcuts.At(i);
        expand({&e->target, &e->linkPath, &e->arguments, &e->workingFolder, &e->iconLocation});
    }
    for (int32_t i = 0; i < t.IniEntries.Count; i++) {
        IniEntry* e = (IniEntry*)t.IniEntries.At(i);
        expand({&e->file, &e->section, &e->line});
    }
    for (int32_t i = 0; i < t.TextEdits.Count; i++) {
        TextEdit* e = (TextEdit*)t.TextEdits.At(i);
        expand({&e->file, &e->anchor, &e->text});
    }
}

// Enters phase `phase`: the status line (control 20) of the progress page
// unless silent (message 0: none), then UpdateProgress(0, 0).
void EnterPhase(uint32_t phase, int message, const char* fallback) {
    SetupState& s = g_Setup;
    s.InstallPhase = phase;
    static const char* const kNames[] = {"", "files", "music", "slideshow", "registry", "INI files",
                                         "text edits", "shortcuts", "registrations"};
    RunLogLine("phase", phase < 9 ? kNames[phase] : "?");
    if (message && !s.Silent && s.ProgressWindow)
        SetDlgItemTextA((HWND)s.ProgressWindow, kStatusLine, s.Message(message, fallback));
    UpdateProgress(0, 0);
}

// Silent mode: the page hooks the missing wizard would have called, in the
// wizard's order. A hook that ends the setup does not return.
void CallSilentPageHooks() {
    HookEntryPoint1();
    for (uint32_t type = 1; type <= 10; type++) HookPage(type);  // EntryPoint1_5, 2 .. 10
}

// Silent mode: true when the destination drive has room for the selection.
bool EnoughDiskSpace() {
    const char* installDir = GetVariableText("<InstallDir>");
    ByteString root;
    SpaceRootOf(installDir ? installDir : "", root);
    uint64_t free = root.Length ? GetDiskSpace(root.CStr(), kSpaceFreeForCaller) : 0;
    return g_Setup.RequiredSpaceTotal <= free;
}

// Step 14: the program group folder, the background, the last hooks.
void FinishRun() {
    SetupState& s = g_Setup;
    bool launcher = s.Toc.LauncherMode != 0;
    bool groupWanted = s.Toc.Shortcuts.Count > 0 || !(s.Options & kOptNoUninstaller);
    if (!launcher && groupWanted && !s.Silent && (s.Options & kOptOpenProgramGroup))
    {
        ByteString folder(ProgramGroupFolder());
        ShellExecuteA(nullptr, "open", folder.CStr(), nullptr, "", SW_SHOWNORMAL);
    }
    if (s.Silent) {
        HookPage(11);         // EntryPoint11
        HookEntryPoint12();   // merges what it did into the installed uninstaller's log
        HookEntryPoint13();
    } else if (s.Window) {
        // The background window repaints from its memory picture.
        InvalidateRect((HWND)s.Window, nullptr, FALSE);
        UpdateWindow((HWND)s.Window);
    }
    if (!launcher) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

bool RunInstallation(void* progressWindow) {
    SetupState& s = g_Setup;
    s.ProgressWindow = progressWindow;                 // 1
    SetFileProgressSink(AddFileProgress);
    TakeOverCreatedFolders();
    SetSourcePathExpander(ExpandStandard);             // external entries' source paths

    if (s.Silent) {                                    // 2
        CallSilentPageHooks();
        RunPrerequisiteStep();
        if (!EnoughDiskSpace()) {                      // no message, nothing written yet
            RunLogLine("check", "disk space - not enough on the destination drive");
            return false;
        }
        RunLogLine("check", "disk space - enough");
    }

    const char* installDir = GetVariableText("<InstallDir>");   // 3
    if (installDir && lstrlenA(installDir) > 3 && !CreateDirectoryPath(installDir, false)) return false;

    ExpandRunRecordTexts();                            // 4: once; a second pass would expand what the first produced

    EnterPhase(1, 0, nullptr);                         // 5: files (status per file)
    if (!InstallFiles()) return false;

    if (s.Toc.PackageKind & kKindMusic) {              // 6: music conversion
        s.InstallPhase = 2;
        if (!ConvertMusicFiles()) return false;
    }
    if (s.Toc.PackageKind & kKindSlideshow) {          // 7: slideshow conversion
        EnterPhase(3, 0, nullptr);
        if (!ConvertSlideshowImages()) return false;
    }

    EnterPhase(4, kMsgRegistryStatus, "Writing the registry...");   // 8
    UpdateProgress(0, 0);
    if (WriteRegistryPhase() > 0) return false;        // message 133 shown; sets registryRecorded

    EnterPhase(5, kMsgIniStatus, "Writing INI files...");           // 9
    WriteIniEntries();

    EnterPhase(6, kMsgTextEditStatus, "Editing text files...");     // 10
    ApplyTextEdits();

    EnterPhase(7, kMsgShortcutStatus, "Creating shortcuts...");     // 11
    RunShortcutPhase();                                // a failure shows message 138 and the run goes on

    EnterPhase(8, kMsgRegistrationStatus, "Registering files...");  // 12
    RegisterQueuedFiles(s.SelfRegistrationList);       // failures shown together; the run goes on
    if (!FinishUninstallLog(progressWindow)) {
        RunLogLine("uninstall log", "not written");
        return false;
    }
    RunLogLine("uninstall log", "written");

    UpdateProgress(100, 0);                            // 13
    FinishRun();                                       // 14
    return true;                                       // 15
}
