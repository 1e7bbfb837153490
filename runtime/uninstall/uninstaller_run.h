// Starting an uninstaller without user interface, and where the installed
// product's uninstaller is.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Runs the uninstaller at `path` with "/SILENT /NOREMOVE" in its own folder
// and waits for it while dispatching window messages; deletes the file when
// it exits with 1. The uninstaller's exit code (1 when it cannot be read);
// -1 when no file is there or it cannot be started (silently); -2 when the
// message queue reported the end of the application before it ended.
int32_t RunUninstallerSilently(const char* path);
// The environment variable a setup sets for the uninstaller it starts: an
// uninstaller built with deployment exit codes then still answers with 1 for
// removed and 0 for not, as the setup reads them (docs/command-line.md).
static const char kSetupCallerVariable[] = "ZELVAN_STARTED_BY_SETUP";
// The same with any switches after the quoted path and the given process
// creation flags; the results of RunUninstallerSilently.
int32_t RunUninstaller(const char* path, const char* switches, uint32_t creationFlags);
// The command line RunUninstallerSilently starts: "\"%s\" /SILENT /NOREMOVE".
void FormatSilentUninstallCommand(ByteString& out, const char* path);

// The installed product's uninstaller: the "Uninstaller" value of the
// product key when it names an existing file, else the Windows folder, a
// backslash, the product name and " Uninstaller.exe". Always true.
bool FindInstalledUninstaller(char* buffer260);
// Moves an installed uninstaller aside to its path + ".bak" (remembered in
// g_Setup.SavedUninstaller) so that this installation starts a new log.
// Nothing happens when no file is there.
void SetAsideUninstaller();
