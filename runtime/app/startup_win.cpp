// WinMain and the start-up sequence.
#include <windows.h>

#include "app/command_line.h"
#include "app/initialize.h"
#include "engine/launcher/launcher.h"
#include "app/startup.h"
#include "engine/phases/install_run.h"
#include "engine/phases/programs.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/system_library.h"
#include "package/locator.h"
#include "package/package_images.h"
#include "package/plugin.h"
#include "package/resources.h"
#include "package/toc.h"
#include "text/folder_values.h"
#include "sysinfo/admin_check.h"
#include "update/previous_install.h"
#include "update/rights_check.h"
#include "wizard/destination.h"
#include "wizard/page_engine.h"
#include "wizard/actions.h"
#include "wizard/uninstaller_page_source.h"
#include "wizard/wizard.h"

const char* const kMsgTocNotRead = "Couldn't read TOC. Aborting.";
const char* const kMsgInitFailed = "Initialization failed. Aborting. Error code: %d";

// Opens the run log of "/LOG" or "/LOG=FILE" and writes its first lines. A
// log that cannot be made is left out: the run goes on without it.
static void OpenRunLog(const ByteString& given, const char* exePath) {
    ByteString path(given);
    if (!path.Length) {
        char temp[MAX_PATH + 1] = {};
        DWORD n = GetTempPathA(MAX_PATH, temp);
        path = RunLogDefaultPath(n && n <= MAX_PATH ? temp : "", exePath);
    }
    if (!RunLogOpen(path.CStr())) return;
    RunLogLine("setup", exePath);
    RunLogLine("command line", GetCommandLineA());
}

int32_t ParseCommandLine(void* instance) {
    SetupState& s = g_Setup;
    s.RequiredSpaceTotal = 0;
    s.SelectedInstallType = 2;
    s.RegistryItemCounter = 0;
    s.ModuleInstance = instance;
    s.Window = nullptr;
    s.WizardBitmap = nullptr;
    s.BackgroundDc = nullptr;
    s.Res.Substitutions.AllowDuplicates = 1;

    OSVERSIONINFOA v;
    ZeroMemory(&v, sizeof(v));
    v.dwOSVersionInfoSize = sizeof(v);  // 148
    GetVersionExA(&v);
    s.OsVersion.Major = v.dwMajorVersion;
    s.OsVersion.Minor = v.dwMinorVersion;
    s.OsVersion.Build = v.dwBuildNumber;
    s.OsVersion.PlatformId = v.dwPlatformId;
    lstrcpynA(s.OsVersion.ServicePack, v.szCSDVersion, sizeof(s.OsVersion.ServicePack));

    // The plug-in's service table: slots 0-5, 9 and 10-13 (6-8 follow later).
    InitPluginServices();

    char path[MAX_PATH + 1];
    ZeroMemory(path, sizeof(path));
    GetModuleFileNameA((HMODULE)instance, path, MAX_PATH);
    s.ExePath.Assign(path);

    CommandLineSwitches sw = ParseSwitches(GetCommandLineA());
    s.Silent = sw.Silent ? 1 : 0;
    s.RevertExitCode = sw.Revert ? 1 : 0;
    s.HasDestinationSwitch = sw.HasDestination ? 1 : 0;
    s.DestinationSwitch = sw.Destination;
    if (sw.Log) OpenRunLog(sw.LogPath, path);

    for (uint32_t& r : s.PrerequisiteResults) r = 0xFFFFFFFFu;

    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        s.IsNT = 1;
    } else {
        s.IsNT = 0;
        s.IsEarlyWindows95 = (v.dwBuildNumber & 0xFFFF) <= 1000 ? 1 : 0;
    }
    return 1;
}

static void EnsureTempFolder() {
    char temp[MAX_PATH + 1];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    if (n == 0 || n > MAX_PATH) return;
    if (GetFileAttributesA(temp) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(temp, nullptr);
}

static void FullCleanup() { Cleanup(); }

// Logs the end of the setup with its exit code and returns that code.
static int Finish(bool success) {
    uint32_t code = ExitCodeFor(success);
    RunLogNumber("exit", success ? "success, exit code" : "failure, exit code", code);
    return (int)code;
}

// The destination given with "/D=", as if typed on the destination page: a
// valid one becomes InstallDir; an invalid one shows the page's message.
// False when the setup must end (an invalid destination in silent mode).
static bool TakeDestinationSwitch() {
    SetupState& s = g_Setup;
    if (!s.HasDestinationSwitch) return true;
    ByteString folder;
    if (!ValidateDestination(nullptr, s.DestinationSwitch, folder)) {
        RunLogLine("destination", "refused:", s.DestinationSwitch.CStr());
        return !s.Silent;  // the wizard starts from the package's folder
    }
    s.InstallDir = folder;
    RunLogLine("destination", "from /D=:", folder.CStr());
    return true;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    RestrictDllSearch();    // first: nothing is loaded by name from the download folder
    InitCommonControlsAtRunTime();  // 1
    EnsureTempFolder();     // 2
    ParseCommandLine(instance);  // 3
    // A silent setup shows no system box that nobody would answer (a
    // missing disk, a file that cannot be opened, a fault); the programs it
    // starts inherit the error mode.
    if (g_Setup.Silent) EndQuietlyOnFault();
    InitFolderValues();     // 4

    if (ReadToc() < 0) {    // 5
        ShowMessage(nullptr, kMsgTocNotRead, nullptr, kMbIconHand);
        return Finish(false);
    }
    RunLogLine("package", "table of contents read:", g_Setup.Toc.AppName.CStr());
    RunLogLine("mode", g_Setup.Silent ? "silent" : "wizard");
    PrepareFolders();       // 6
    PreparePackageTexts();  // 7
    const EarlyChecks checks = {RunAutorunCommand, CheckSingleInstance, CheckRegistryAccess,
                                CheckPreviousInstallation, ConfirmInstallation};
    if (!PassesEarlyChecks(checks)) return Finish(false);

    SetPhaseRunner(RunPhaseWork);  // each hook's phase: its actions, then its file operations
    SetUninstallerPageCollector(CollectPackageUninstallerPage);  // the log's copy of the uninstaller's page
    SetPageImageLoader(LoadImageById);  // the pages' images of the package
    int32_t init = Initialize();  // 14 (it calls the plug-in's AdvancedEntry and EntryPoint0)
    if (init < 0) {
        ByteString text;
        text.Format(kMsgInitFailed, init);
        ShowMessage(nullptr, text.CStr(), nullptr, kMbIconHand);
        Cleanup();
        return Finish(false);
    }
    RunLogLine("check", "initialised");
    if (!MeetsRightsRequirement(IsAdministrator)) ExitSetup(1);  // 15
    if (!TakeDestinationSwitch()) ExitSetup(1);
    RunLogLine("destination", ByteString(g_Setup.InstallDir).CStr());

    if (g_Setup.Silent) {  // 16
        // A run that stops ends through the one exit path: what the
        // uninstall log recorded is rolled back, then the failure code.
        if (!RunInstallation(nullptr)) ExitSetup(0);
        if (g_Setup.Toc.LauncherMode) {  // the inner installer's result is the setup's
            bool launched = RunLauncher();
            Cleanup();
            return Finish(launched);
        }
        SetShutdownCleanup(FullCleanup);  // a restart cleans up before it asks
        FinishSilentSetup();  // pending replacements, then the restart or the finish actions
        Cleanup();
        return Finish(true);
    }
    // 17. The wizard: GoNext once (hooks not suppressed), then the message
    // loop until the wizard posts its quit code, which is a success only
    // when the installation ran. A successful wizard schedules what waits
    // for the restart (the finish page does so too; the list is emptied),
    // and in launcher mode runs the inner installer.
    InitWizard();
    SetWizardPageCleanup(DestroyWizardPages);
    SetShutdownCleanup(FullCleanup);
    WizardGoNext();
    int32_t quit = MessageLoop();
    RunLogNumber("wizard", "quit code", quit);
    bool success = QuitCodeIsSuccess(quit);
    if (success && g_Setup.Toc.LauncherMode) {
        success = RunLauncher();
    } else if (success) {
        RegisterPendingReplacements();
    }
    Cleanup();
    return Finish(success);  // 18
}
