// Interim stand-ins, for the Windows unit tests only, of two services whose
// subsystems have not landed yet: the folder walk of the file-system
// utilities and the uninstaller placeholder of the uninstall log. The
// placeholder pair counts its calls so that the shortcut tests can check
// that the phase brackets its work with them. Delete each one when the real
// function lands in the runtime library.
#include <windows.h>

#include "foundation/setup_state.h"
#include "uninstall/string_list.h"
#include "uninstall/uninstall_log.h"

int g_InterimPlaceholderCreated = 0;
int g_InterimPlaceholderRemoved = 0;

void CreateUninstallerPlaceholder() { g_InterimPlaceholderCreated++; }
void RemoveUninstallerPlaceholder() { g_InterimPlaceholderRemoved++; }

bool CreateDirectoryPath(const char* path, bool quiet) {
    (void)quiet;
    if (!path || !path[0] || path[1] != ':' || path[2] != '\\') return false;
    char buf[MAX_PATH];
    lstrcpynA(buf, path, MAX_PATH);
    for (char* p = buf + 3;; p++) {
        if (*p == '\\' || *p == 0) {
            char c = *p;
            *p = 0;
            if (GetFileAttributesA(buf) == INVALID_FILE_ATTRIBUTES) {
                if (!CreateDirectoryA(buf, nullptr)) return false;
                AddLogEntry(g_Setup.Uninstall.directoryList, buf);
            }
            *p = c;
            if (!c || !p[1]) break;
        }
    }
    return true;
}
