// System DLLs that are not on every system's list of known DLLs: loaded at
// run time from the system folder, never found by the search path. See
// docs/security.md ("DLLs") for which DLLs are imported statically and why.
#pragma once

#include <cstdint>

// LoadLibraryA of "<system folder>\<name>"; null when it cannot be loaded.
void* LoadSystemLibrary(const char* name);

// Called first at entry: later loads by name search the system folder only
// (SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32), where the system
// has it), else at least not the current folder (SetDllDirectoryW(L""),
// XP SP1 and later). Both are looked up at run time. Returns 2, 1 or 0 for
// the one that took effect.
int32_t RestrictDllSearch();

// Loads the DLL at the full `path` with the DLLs it needs looked for in its
// own folder first (an installed server and the libraries beside it), then
// where RestrictDllSearch allows: LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
// LOAD_LIBRARY_SEARCH_DEFAULT_DIRS once the search is limited, else
// LOAD_WITH_ALTERED_SEARCH_PATH. Null when it cannot be loaded.
void* LoadLibraryBeside(const char* path);

// For a program nobody watches (a silent setup, a silent uninstaller, the
// clean-up helper): no system box for a missing disk, a file that cannot be
// opened or a fault (SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
// SEM_NOOPENFILEERRORBOX, added to the modes in force; the programs it
// starts inherit them), and a fault nothing handles ends the process with
// the fault's code as its exit code instead of starting a debugger or
// showing a box (Wine, for one, does not look at the error mode there).
void EndQuietlyOnFault();

// comctl32's InitCommonControls. The library is loaded by name when the
// search is limited to the system folder (so that a manifest's side-by-side
// version 6 is found), else by its full system path. False when it cannot
// be loaded.
bool InitCommonControlsAtRunTime();

// version.dll's three functions, loaded by full path on first use. Without
// the library they fail as for a file without version information (0,
// FALSE, FALSE).
uint32_t SystemGetFileVersionInfoSize(const char* path, uint32_t* handle);
bool SystemGetFileVersionInfo(const char* path, uint32_t size, void* data);
bool SystemVerQueryValue(const void* block, const char* subBlock, void** buffer, uint32_t* length);

// comdlg32's GetOpenFileNameA for `openFileName` (an OPENFILENAMEA), the
// library loaded by full path on first use: the open-file dialog is shown
// only from the next-volume dialog, so no start-up pays for comdlg32 and the
// printing DLLs it brings in. False, as for a cancelled dialog, when the
// library or the function cannot be found.
bool SystemGetOpenFileName(void* openFileName);

// comdlg32's PrintDlgA for `printDialog` (a PRINTDLGA), loaded by full path
// on first use (the license and readme pages' Print button). False, as for
// a cancelled dialog, when the library or the function cannot be found.
bool SystemPrintDlg(void* printDialog);
