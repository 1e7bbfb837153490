// SetupState: the one process-wide state of the installer.
//
// One installation per process and one thread: the state is reached directly
// as g_Setup from everywhere, never passed around, never locked. It is built
// before the entry point and starts zeroed (strings and arrays empty) unless a
// field says otherwise. Groups that later subsystems own are declared in their
// own headers and added here as members.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "foundation/state/plugin_state.h"
#include "foundation/state/records.h"
#include "foundation/state/resource_state.h"
#include "foundation/state/toc_state.h"
#include "foundation/state/uninstall_state.h"
#include "foundation/string_list.h"

static const int kMessageCount = 200;

// The parts of OSVERSIONINFOA that the runtime reads.
struct OsVersionInfo {
    uint32_t Major = 0;
    uint32_t Minor = 0;
    uint32_t Build = 0;
    uint32_t PlatformId = 0;  // 1 = Windows 9x, 2 = NT
    char ServicePack[128] = {};
};

struct SetupState {
    // --- application object ---
    void* Window = nullptr;      // main window handle (HWND), owner of the fatal box
    void* ActivePage = nullptr;  // active wizard page object
    void* ClosingPage = nullptr; // page that waits to be destroyed
    ByteString WizardTitle;      // first choice of message-box title
    ByteString WindowTitle;      // second choice (from the table of contents)
    ByteString SourceFolder;

    // --- start-up state ---
    uint8_t Silent = 0;
    uint8_t RevertExitCode = 0;
    // The administrators' extensions (docs/command-line.md): why a failed
    // setup ends and whether a restart is due (foundation/errors.h), and the
    // destination given with "/D=".
    uint8_t EndReason = 0;      // kEndFailed
    uint8_t RestartState = 0;   // kRestartNone
    uint8_t HasDestinationSwitch = 0;
    ByteString DestinationSwitch;
    uint8_t IsEarlyWindows95 = 0;
    uint32_t IsNT = 0;
    ByteString ExePath;
    void* ModuleInstance = nullptr;  // HINSTANCE
    OsVersionInfo OsVersion;
    uint32_t SelectedInstallType = 2;  // Typical
    uint32_t RegistryItemCounter = 0;
    uint32_t PrerequisiteResults[8] = {};
    uint64_t RequiredSpaceTotal = 0;
    ByteString TempFolder;

    // --- package ---
    ByteString PackageHeader;

    // --- table of contents (state/toc_state.h: record lists and settings; package/toc.h reads them) ---
    ::Toc Toc;

    // --- variables ---
    PtrArray Variables;  // owned Variable records, in insertion order

    // --- folder values (text/folder_values_win.cpp fills them at start-up) ---
    // No value ends with a backslash except a drive root; a short form is
    // empty when the system gives none.
    ByteString WindowsDir, ShortWindowsDir;
    ByteString SystemDir, ShortSystemDir;
    ByteString TempDir, ShortTempDir;
    ByteString ProgramFilesDir, ShortProgramFilesDir;
    ByteString CommonFilesDir, ShortCommonFilesDir;
    ByteString ProgramsDir, ShortProgramsDir;
    ByteString StartUpDir, ShortStartUpDir;
    ByteString DesktopDir, ShortDesktopDir;
    ByteString StartMenuDir, ShortStartMenuDir;
    ByteString FontDir;
    ByteString MyDocumentsDir;
    ByteString ProgramsDirNt, StartUpDirNt, DesktopDirNt, StartMenuDirNt;
    ByteString SystemDrive;  // "C:"
    ByteString DateText;     // the date at start-up, system short format

    // --- installer values reached by the variable operations ---
    // Settings of the table of contents (InstallDir, ProgramGroup,
    // UninstallerName, Options) and the user page's values. The reader of
    // the table of contents fills the settings; the variable table reads and
    // writes them by name (<InstallDir>, <ShortcutDir>, ...).
    ByteString InstallDir;       // destination folder
    ByteString ProgramGroup;     // program group name (not a path)
    ByteString UninstallerName;  // uninstaller path template; expanded in place on use
    ByteString UserName;
    ByteString UserCompany;
    uint32_t Options = 0;        // installer option word (bit 23: all-users Start menu)

    // --- install run (engine/phases/install_run) ---
    uint32_t InstallPhase = 0;       // 1..8 while the run goes on
    void* ProgressWindow = nullptr;  // the progress page (HWND); null in silent mode
    uint64_t ProgressTotalFiles = 0; // C: bytes of the product files for the chosen selection
    uint64_t ProgressTotalMusic = 0; // B: size of the music converted in phase 2
    uint64_t ProgressTotalSlides = 0; // A: size of the slideshow images converted in phase 3
    uint64_t InstalledBytes = 0;     // bytes reported by the file phase

    // --- file installation (engine/files/install_files: set by InstallFiles; its
    // progress counters are with the file stream reader) ---
    PtrArray SelfRegistrationList;   // SelfRegistrationItem*, descending registerOrder
    ByteString PendingReplacements;  // target NUL temporary NUL, per file in use
    ByteString SlideshowList;        // .jpg paths, each followed by "\r\n"
    ByteString MusicList;            // .mp3 paths, each followed by "\r\n"
    ByteString LauncherCleanupList;  // launcher mode: installed paths, each NUL-terminated
    // The selection the file loop consults (set by the wizard's installation-
    // type and components pages): whether the wizard has either page, and one
    // byte per component, non-zero when it is selected.
    uint8_t WizardHasSelectionPages = 0;
    ByteString ComponentSelected;

    // --- start-up: folders, texts and checks (app/initialize*.cpp) ---
    ByteString AppNameSafe;          // AppName with : / \ | * ? " < > as '_' (mutex name)
    uint64_t DestinationFreeSpace = 0;  // free bytes on InstallDir's drive at initialisation
    void* InstanceMutex = nullptr;   // single-instance mutex, open until the process ends
    void* InitialisingBox = nullptr; // the modeless dialog 18 during initialisation

    // --- language ---
    ByteString MessageTable[kMessageCount];
    uint32_t LanguageId = 0;

    // --- uninstall log (uninstall/) ---
    UninstallLog Uninstall;
    ByteString SavedUninstaller;  // earlier uninstaller moved aside: its path + ".bak"

    // --- kept files (uninstall/kept_files.h): existing INI and text files
    // copied before the run's first change, put back by the abort path ---
    StringList KeptOriginals;  // the files, full paths
    StringList KeptCopies;     // their copies, entry i for KeptOriginals entry i

    // --- file data: reader state of the file stream and the codec ---
    uint32_t CurrentVolume = 1;      // volume now read; 1 is the executable
    ByteString CurrentVolumePath;    // its path (ExePath until the first volume change)
    uint32_t PackagePosition = 0;    // offset in the current volume where reading goes on
    uint32_t* VolumeLimits = nullptr;  // volume table of the entry last read (new[])
    uint32_t FirstVolume = 1;        // CurrentVolume when that entry's header was read
    uint32_t VolumeCount = 0;        // words in VolumeLimits
    uint8_t InstallingFiles = 0;     // the file loop runs: the codec reports progress
    uint32_t FileBytesWritten = 0;   // bytes written to the current destination
    uint32_t FileBytesReported = 0;  // the part of them passed to ReportFileProgress
    void* CodecOutput = nullptr;     // destination of a running expansion or stored copy (FileHandle), for ExitSetup

    // --- resources and plug-in DLL (package/resources.h, package/plugin.h) ---
    ResourceState Res;
    PluginState Plugin;             // the DLL, its exports, the service table
    void* BackgroundDc = nullptr;   // background memory device context (HDC), graphics
    void* WizardBitmap = nullptr;   // the shared wizard bitmap (HBITMAP), graphics
    int32_t CurrentPageIndex = -1;  // wizard: index into Res.Pages, -1 before the first page
    uint8_t SystemCheckResults[56] = {};  // system-check block handed to EntryPoint5
    ByteString SystemReport;              // the report's rows (engine/phases/system_report.h)
    bool SystemReportCollected = false;   // collected once per run

    // Message n of the loaded language set, or `fallback` when the package
    // leaves it empty (or none is loaded yet).
    const char* Message(int n, const char* fallback);
};

extern SetupState g_Setup;
