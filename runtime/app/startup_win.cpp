// WinMain and the start-up sequence.
#include <windows.h>
#include <commctrl.h>

#include "app/command_line.h"
#include "app/exit_path.h"
#include "app/startup.h"
#include "engine/install_run.h"
#include "engine/programs.h"
#include "engine/registrations.h"
#include "foundation/errors.h"
#include "foundation/setup_state.h"
#include "package/locator.h"
#include "package/plugin.h"
#include "package/resources.h"
#include "package/toc.h"
#include "text/folder_values.h"

const char* const kMsgTocNotRead = "Couldn't read TOC. Aborting.";
const char* const kMsgInitFailed = "Initialization failed. Aborting. Error code: %d";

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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    InitCommonControls();
    EnsureTempFolder();
    ParseCommandLine(instance);
    InitFolderValues();

    if (ReadToc() < 0) {
        ShowMessage(nullptr, kMsgTocNotRead, nullptr, kMbIconHand);
        return (int)ExitCodeFor(false);
    }
    // The source and temporary folders join here.
    PreparePackageTexts();
    // The early checks (autorun, single instance, registry access, previous
    // installation, confirmation) and the initialisation join here.

    // Initialisation: the resources and the plug-in DLL.
    int32_t init = LoadResources();
    if (init < 0) {
        ByteString text;
        text.Format(kMsgInitFailed, init);
        ShowMessage(nullptr, text.CStr(), nullptr, kMbIconHand);
        ReleaseResources();
        return (int)ExitCodeFor(false);
    }
    // (The main window and the wizard image join here.) Slots 7 and 8, then
    // the plug-in's first two calls.
    StoreLateServiceSlots();
    CallAdvancedEntry();
    SetPhaseRunner(RunFileOperations);  // the event actions join in front of the file operations
    HookEntryPoint0();

    if (g_Setup.Silent) {
        // A run that stops ends through the one exit path: what the
        // uninstall log recorded is rolled back, then the failure code.
        if (!RunInstallation(nullptr)) ExitSetup(0);
        // Launcher mode joins here.
        SetShutdownCleanup(ReleaseResources);  // a restart releases them before it asks
        FinishSilentSetup();  // pending replacements, then the restart or the finish actions
        ReleaseResources();
        return (int)ExitCodeFor(true);
    }
    // The wizard and its message loop join here.
    ReleaseResources();
    return (int)ExitCodeFor(true);
}
