// FinishUninstallLog and the uninstaller placeholder.
#include <windows.h>

#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "private/private_files.h"
#include "uninstall/pending_ops.h"
#include "uninstall/uninstall_log.h"

static const char kUninstallerFailedText[] = "The uninstaller could not be created.";

static bool PathExists(const char* path) { return path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

static bool UninstallerSuppressed() {
    return (g_Setup.Options & kOptNoUninstaller) && !(g_Setup.Toc.PackageKind & kKindUpdate);
}

// Appends `log` and the four bytes of the file's former size to an open
// file whose size is `size`. True when everything was written.
static bool AppendLogAndSize(FileHandle f, uint32_t size, const ByteString& log) {
    uint8_t word[4] = {(uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16), (uint8_t)(size >> 24)};
    return FileSeek(f, size) && FileWrite(f, log.Data, log.Length) == (int32_t)log.Length &&
           FileWrite(f, word, 4) == 4;
}

// The uninstaller is checked before the log is built: a failure then leaves
// the lists and the extracted copy in place, so that the rollback that
// follows still undoes the installation.
bool FinishUninstallLog(void* ownerWindow) {
    UninstallLog& u = g_Setup.Uninstall;
    if (UninstallerSuppressed()) return true;
    char path[260];
    UninstallerPath(path);
    if (PathExists(path)) {
        CancelPendingDelete(path);
        return MergeUninstallLog();
    }
    if (g_Setup.Toc.PackageKind & kKindUpdate) return MergeUninstallLog();

    // The installed copy is made from the checked file through the handle
    // that has held it since the check, never from its path.
    ByteString extracted(u.extractedUninstaller);
    const HeldFile* held = FindHeldFile(extracted.CStr());
    if (!held || !CopyHeldFile(*held, path, nullptr, 0)) {
        DeleteFileA(path);
        ShowError((WindowHandle)ownerWindow, g_Setup.Message(140, kUninstallerFailedText), nullptr);
        return false;
    }
    FileHandle f = FileOpenReadWrite(path);
    uint32_t size = f ? FileSize(f) : 0;
    if (!f || size == 0 || size == INVALID_FILE_SIZE) {
        if (f) FileClose(f);
        DeleteFileA(path);
        ShowError((WindowHandle)ownerWindow, g_Setup.Message(140, kUninstallerFailedText), nullptr);
        return false;
    }
    ByteString log;
    BuildLogText(log);
    bool written = AppendLogAndSize(f, size, log);
    FileClose(f);
    if (!written) {  // a disk that fills up: no half-written uninstaller stays behind
        DeleteFileA(path);
        ShowError((WindowHandle)ownerWindow, g_Setup.Message(140, kUninstallerFailedText), nullptr);
        return false;
    }
    DeletePrivateFile(extracted.CStr());
    u.extractedUninstaller.Clear();
    u.logWritten = 1;
    CancelPendingDelete(path);
    return true;
}

void CreateUninstallerPlaceholder() {
    char path[260];
    UninstallerPath(path);
    if (!path[0] || PathExists(path)) return;
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    CloseHandle(h);
    g_Setup.Uninstall.placeholderCreated = 1;
}

void RemoveUninstallerPlaceholder() {
    if (!g_Setup.Uninstall.placeholderCreated) return;
    g_Setup.Uninstall.placeholderCreated = 0;
    char path[260];
    UninstallerPath(path);
    DeleteFileA(path);
}
