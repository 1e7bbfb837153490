// RunLauncher and the checks of the files it starts (docs/launcher.md).
#include <windows.h>

#include <new>

#include "engine/launcher/launcher.h"
#include "codec/crc32.h"
#include "stream/file_stream.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "format/file_stream_layout.h"
#include "private/private_files.h"
#include "text/variables.h"

const char* const kMsgLaunchFailed = "Failed to launch installer. (CreateProcess failed)";

namespace {

// One file of the file phase with the size and CRC-32 its package data
// promises; a singly linked list in install order, kept until the end.
struct NotedFile {
    ByteString Path;
    uint32_t Size = 0;
    uint32_t Crc = 0;
    NotedFile* Next = nullptr;
};
NotedFile* g_Noted = nullptr;

// Reads `count` bytes at `offset` of `path` into `out` (CRC-32 of them into
// `crc` when `out` is null). False on any short read.
bool ReadRange(const char* path, uint32_t offset, uint32_t count, uint8_t* out, uint32_t* crc) {
    FileHandle f = FileOpenRead(path);
    if (!f) return false;
    bool ok = FileSeek(f, offset);
    uint8_t block[4096];
    if (crc) *crc = 0;
    while (ok && count) {
        uint32_t want = count < sizeof(block) ? count : (uint32_t)sizeof(block);
        if (FileRead(f, out ? out : block, want) != (int32_t)want) ok = false;
        else {
            if (crc) *crc = Crc32Update(*crc, block, want);
            if (out) out += want;
            count -= want;
        }
    }
    FileClose(f);
    return ok;
}

const NotedFile* FindNoted(const ByteString& path) {
    for (const NotedFile* n = g_Noted; n; n = n->Next)
        if (n->Path.Equals(path, false)) return n;
    return nullptr;
}

// True when `path` is one of the launcher's cleanup list: written by this run.
bool InCleanupList(const ByteString& path) {
    const ByteString& list = g_Setup.LauncherCleanupList;
    ByteString wanted(path);
    for (uint32_t at = 0; at < list.Length;) {
        const char* item = (const char*)list.Data + at;
        if (lstrcmpiA(item, wanted.CStr()) == 0) return true;
        at += (uint32_t)lstrlenA(item) + 1;
    }
    return false;
}

// The clean-up of step 7: every file of the cleanup list (its held handle
// closed first), then the three subfolders and the folder itself.
void CleanUpLauncherFiles() {
    SetupState& s = g_Setup;
    const ByteString& list = s.LauncherCleanupList;
    for (uint32_t at = 0; at < list.Length;) {
        const char* item = (const char*)list.Data + at;
        DeletePrivateFile(item);
        at += (uint32_t)lstrlenA(item) + 1;
    }
    static const char* const kFolders[] = {"\\installer", "\\slideshow", "\\3rd-party", ""};
    for (const char* sub : kFolders) {
        ByteString folder(s.TempFolder);
        folder.Append(sub);
        RemoveDirectoryA(folder.CStr());  // only an empty folder goes; a failure is ignored
    }
}

}  // namespace

void NoteLauncherFile(const FileEntry& e, const ByteString& target, uint32_t dataPosition) {
    SetupState& s = g_Setup;
    if (!s.Toc.LauncherMode || (e.fileFlags & layout::kFileExternal) || e.VolumeCount > 1) return;
    uint32_t size = 0, crc = 0;
    if (e.dataSize == 0) {
        crc = 0;  // the empty file
    } else if (e.fileFlags & layout::kFileStored) {
        size = e.dataSize;
        if (!ReadRange(s.CurrentVolumePath.CStr(), dataPosition, e.dataSize, nullptr, &crc)) return;
    } else {
        uint8_t tail[8];
        if (e.dataSize < 8 || !ReadRange(s.CurrentVolumePath.CStr(), dataPosition + e.dataSize - 8, 8, tail, nullptr) ||
            !ReadMemberTrailer(tail, e.dataSize, &size, &crc))
            return;
    }
    NotedFile* n = new (std::nothrow) NotedFile;
    if (!n) return;  // not noted: not started
    n->Path.Assign(target);
    n->Size = size;
    n->Crc = crc;
    n->Next = g_Noted;
    g_Noted = n;
}

bool RunLauncher() {
    SetupState& s = g_Setup;
    if (s.Window) DestroyWindow((HWND)s.Window);  // 1
    s.Window = nullptr;
    ByteString command(s.Toc.LauncherCommand);
    ExpandInstallerPlaceholders(command);  // 2
    ByteString folder(s.ExePath);  // 3: cut after the last backslash
    uint32_t slash = folder.FindLast("\\", 0, true);
    if (slash < folder.Length) folder.Resize(slash + 1);
    ByteString line;
    LauncherCommandLine(command, s.Silent != 0, s.RevertExitCode != 0, line);  // 4
    RunLogLine("launcher", "starting", line.CStr());

    // A file this run wrote is started only while held and equal to what
    // the package promises; nobody can then change it before it runs.
    if (InCleanupList(command)) {
        const NotedFile* n = FindNoted(command);
        if (!n || !HoldVerifiedFile(ByteString(command).CStr(), n->Size, n->Crc)) {
            RunLogLine("launcher", "the inner installer differs from the package: not started");
            ShowMessage(nullptr, kMsgLaunchFailed, nullptr, kMbIconHand);
            CleanUpLauncherFiles();
            return false;
        }
    }
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);  // 68
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof(pi));
    if (!CreateProcessA(nullptr, (char*)line.CStr(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                        folder.CStr(), &si, &pi)) {  // 5
        RunLogError("launcher", "CreateProcess failed", GetLastError());
        ShowMessage(nullptr, kMsgLaunchFailed, nullptr, kMbIconHand);  // 6 (nothing in silent mode)
        CleanUpLauncherFiles();
        return false;
    }
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);  // 7
    Sleep(50);
    CleanUpLauncherFiles();
    DWORD code = 0;
    bool got = GetExitCodeProcess(pi.hProcess, &code) != 0;  // 8
    CloseHandle(pi.hProcess);
    RunLogNumber("launcher", "the inner installer ended with exit code", (int64_t)code);
    return got && LauncherChildSucceeded(code, s.RevertExitCode != 0);
}
