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
#include "package/toc.h"
#include "uninstall/uninstall_log.h"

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

    // --- table of contents (package/toc.h: record lists and settings) ---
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

    // --- language ---
    ByteString MessageTable[kMessageCount];
    uint32_t LanguageId = 0;

    // --- uninstall log (uninstall/) ---
    UninstallLog Uninstall;
    ByteString SavedUninstaller;  // earlier uninstaller moved aside: its path + ".bak"

    // Message n of the loaded language set, or `fallback` when the package
    // leaves it empty (or none is loaded yet).
    const char* Message(int n, const char* fallback);
};

extern SetupState g_Setup;
