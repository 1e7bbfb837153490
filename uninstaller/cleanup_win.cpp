#include <windows.h>

#include "uninstaller/cleanup.h"

namespace {

const DWORD kWaitForUninstaller = 60000;  // ms the helper waits for the uninstaller's end
const DWORD kWaitForCaller = 30000;       // ms it waits for the caller to delete the file
const DWORD kPoll = 50;

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Removes the folder of `file` and each parent up to and including `top`
// while they are empty; with `schedule`, a folder that cannot be removed is
// scheduled for the restart and the walk goes on with its parent.
void RemoveFolders(const char* file, const char* top, bool schedule) {
    ByteString folder = FolderOfPath(file);
    while (folder.Length) {
        bool inside = PathIsUnder(folder.CStr(), top) || folder.Equals(top, false);
        if (!inside) break;
        if (!RemoveDirectoryA(folder.CStr())) {
            if (!schedule || !MoveFileExA(folder.CStr(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) break;
        }
        if (folder.Equals(top, false)) break;
        folder = FolderOfPath(folder.CStr());
    }
}

// The fallback without a helper: file and folders at the next restart.
int32_t ScheduleForRestart(const OwnFile& own, bool leaveFile, const char* top) {
    if (!leaveFile && !MoveFileExA(own.path.CStr(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return -1;
    RemoveFolders(own.path.CStr(), top, true);
    return 2;
}

}  // namespace

int32_t StartCleanup(const OwnFile& own, bool leaveFile) {
    // Without /NOREMOVE the own folder goes when empty even when the
    // installation did not create it; with it, only recorded folders.
    ByteString top = own.topFolder;
    if (!top.Length && !leaveFile) top = FolderOfPath(own.path.CStr());
    if (leaveFile && !top.Length) return 0;

    char tempFolder[MAX_PATH], helper[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, tempFolder);
    if (!n || n >= MAX_PATH || !GetTempFileNameA(tempFolder, "qzt", 0, helper) ||
        !CopyFileA(own.path.CStr(), helper, FALSE)) {
        DeleteFileA(helper);
        return ScheduleForRestart(own, leaveFile, top.CStr());
    }
    // Deleted when the last handle closes: ours at our end, the helper's
    // inherited one at its end.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE self = CreateFileA(helper, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit, OPEN_EXISTING,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ByteString cmd;
    cmd.Format("\"%s\" %s%d \"%s\" \"%s\"%s", helper, kCleanupSwitch, (int32_t)GetCurrentProcessId(),
               own.path.CStr(), top.CStr(), leaveFile ? " /NOREMOVE" : "");
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(helper, cmd.CStr(), nullptr, nullptr, TRUE, 0, nullptr, tempFolder, &si, &pi)) {
        if (self != INVALID_HANDLE_VALUE) CloseHandle(self);
        DeleteFileA(helper);
        return ScheduleForRestart(own, leaveFile, top.CStr());
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Without delete-on-close (the 95 family) the copy goes at the restart.
    if (self == INVALID_HANDLE_VALUE) MoveFileExA(helper, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return 1;  // `self` stays open until the process ends
}

int RunCleanupHelper(const UninstallSwitches& sw) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, sw.waitProcessId);
    if (process) {
        WaitForSingleObject(process, kWaitForUninstaller);
        CloseHandle(process);
    }
    const char* file = ((ByteString&)sw.cleanupPath).CStr();
    const char* top = ((ByteString&)sw.cleanupFolder).CStr();
    bool gone = false;
    for (DWORD waited = 0; waited <= (sw.noRemove ? kWaitForCaller : 2000); waited += kPoll) {
        if (!sw.noRemove) {
            SetFileAttributesA(file, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file);
        }
        if (!Exists(file)) {
            gone = true;
            break;
        }
        Sleep(kPoll);
    }
    if (!gone && !sw.noRemove) MoveFileExA(file, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    // A folder that stays (it holds a file that goes at the restart, or the
    // user's files) is scheduled too; a folder not empty by then stays.
    RemoveFolders(file, top, true);
    return gone ? 1 : 0;
}
