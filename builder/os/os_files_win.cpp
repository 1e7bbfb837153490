// Win32 forms of the builder's system calls (os_files.h), for
// zelvan-build.exe: UTF-8 names converted to UTF-16 for the wide calls,
// file facts from GetFileInformationByHandle, listings from FindFirstFileW,
// new files by CreateFileW (CREATE_NEW) handed to the C library as FILE*,
// replacement by MoveFileExW, Ctrl+C through the console's control handler.
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "os/os_files.h"

namespace {

// The first conversion call only measures, the second fills. The length is passed explicitly, so
// no terminating zero is counted. Empty input returns early because the system call rejects a
// length of 0, and a failed conversion gives an empty string.
std::wstring Wide(const std::string& s) {
    if (s.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w(n > 0 ? (size_t)n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

// With length -1 the count includes the terminating zero: "abc" gives n = 4, and the resize cuts
// the string to 3. An n of 0 is a failure and 1 an empty text; both return an empty string.
std::string Utf8(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    s.resize((size_t)n - 1);
    return s;
}

// The nearest errno for the last system error, so callers' strerror texts
// stay meaningful.
void SetErrnoFromSystem() {
    // The system keeps only the latest error of the thread, so this must run before any other call
    // that could replace it.
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    default: errno = EIO; break;
    }
}

// 100 ns units since 1601 to whole seconds since 1970 (rounded down, as
// st_mtime is).
int64_t UnixSeconds(const FILETIME& t) {
    // The division comes before the shift of epoch, on an unsigned value, so times before 1970
    // round down too. For example 116444736010000000 units are 11644473601 s, which gives 1.
    uint64_t v = ((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime;
    return (int64_t)(v / 10000000ull) - 11644473600ll;
}

// Opens the path only to ask about it. Access 0 requests no right to the content, the full sharing
// flags leave other users undisturbed, and FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to
// be opened. Without `follow` the handle is to the link itself, not its target.
bool Stat(const std::string& path, PathInfo& info, bool follow) {
    std::wstring w = Wide(path);
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetErrnoFromSystem();
        return false;
    }
    info = PathInfo();
    BY_HANDLE_FILE_INFORMATION fi;
    bool disk = GetFileType(h) == FILE_TYPE_DISK;
    bool ok = disk && GetFileInformationByHandle(h, &fi);
    CloseHandle(h);
    if (!ok) return !disk;  // a device (NUL, COM1): exists, neither file nor folder
    bool link = (fi.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !follow;
    info.isFolder = !link && (fi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.isFile = !link && !info.isFolder;
    info.size = info.isFile ? ((uint64_t)fi.nFileSizeHigh << 32 | fi.nFileSizeLow) : 0;
    info.mtime = UnixSeconds(fi.ftLastWriteTime);
    info.volume = fi.dwVolumeSerialNumber;
    info.index = (uint64_t)fi.nFileIndexHigh << 32 | fi.nFileIndexLow;
    return true;
}

// The handle is borrowed: it still belongs to `f` and goes away with fclose, so callers must not
// close it.
HANDLE OsHandle(FILE* f) { return (HANDLE)_get_osfhandle(_fileno(f)); }

// A new file of `name` (its "XXXXXX" replaced until a free name is found),
// read-write, as a FILE* in `mode`.
FILE* CreateNew(std::string& name, DWORD share, DWORD flags, const char* mode) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static LONG counter = 0;
    size_t at = name.size() >= 6 ? name.size() - 6 : 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // Time, process and an atomic counter are mixed so that two threads asking in the same
        // tick still start from different values.
        uint64_t v = (uint64_t)now.QuadPart * 6364136223846793005ull + GetCurrentProcessId() * 1442695040888963407ull +
                     (uint64_t)InterlockedIncrement(&counter) * 0x9E3779B97F4A7C15ull;
        // Writes the low base-36 digits of v, lowest first: v = 63 gives 27 and then 1, so the
        // name ends in "1baaaa".
        for (size_t i = at; i < name.size(); i++) {
            name[i] = kLetters[v % 36];
            v /= 36;
        }
        std::wstring w = Wide(name);
        HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_NEW, flags, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // CREATE_NEW checks and creates in one step, so a taken name shows up here and another
            // is tried, up to 100 times. Other errors would not go away with a new name and end
            // the search.
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            SetErrnoFromSystem();
            return nullptr;
        }
        // From here on the descriptor owns the handle. That is why the failure below closes the
        // handle itself, while a failed _fdopen closes only the descriptor.
        int fd = _open_osfhandle((intptr_t)h, _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            DeleteFileW(w.c_str());
            errno = EMFILE;
            return nullptr;
        }
        FILE* f = _fdopen(fd, mode);
        if (!f) {
            _close(fd);
            DeleteFileW(w.c_str());
        }
        return f;
    }
    errno = EEXIST;
    return nullptr;
}

// Held between HoldStops and ReleaseStops, and taken by the console handler before it cleans up,
// so a stop waits until the outputs are in place.
CRITICAL_SECTION g_Stops;
bool g_StopsReady = false;
void (*g_StopHandler)(int) = nullptr;

// Runs on a thread of its own: waits while the outputs are being put in
// place, then lets the builder's handler clean up and end the process.
BOOL WINAPI OnConsoleControl(DWORD type) {
    // FALSE passes the event on to the next handler in the system's list.
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
    // Not left again, since EndOnStop ends the process. Until then a thread that comes to
    // HoldStops waits, so it cannot start putting outputs in place during the cleanup.
    EnterCriticalSection(&g_Stops);
    // 2 is the number of SIGINT; Ctrl+Break and closing the console are reported as the same stop.
    if (g_StopHandler) g_StopHandler(2);
    EndOnStop(2);
}

}  // namespace

bool PathStat(const std::string& path, PathInfo& info) { return Stat(path, info, true); }
bool PathStatNoFollow(const std::string& path, PathInfo& info) { return Stat(path, info, false); }

bool IsFolder(const std::string& path) {
    PathInfo i;
    return PathStat(path, i) && i.isFolder;
}

bool IsRegularFile(const std::string& path) {
    PathInfo i;
    return PathStat(path, i) && i.isFile;
}

std::vector<std::string> ListFolder(const std::string& dir) {
    std::vector<std::string> names;
    std::wstring pattern = Wide(dir);
    // "C:\in" becomes "C:\in\*". An empty `dir` gets no separator and lists the current folder,
    // where "\*" would list the root of the drive.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (std::wcscmp(d.cFileName, L".") != 0 && std::wcscmp(d.cFileName, L"..") != 0)
            names.push_back(Utf8(d.cFileName));
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return names;
}

FILE* OpenFile(const std::string& path, const char* mode) {
    std::wstring m = Wide(mode);
    return _wfopen(Wide(path).c_str(), m.c_str());
}

bool OpenFileSize(FILE* f, uint64_t& size) {
    HANDLE h = OsHandle(f);
    LARGE_INTEGER s;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &s)) return false;
    size = (uint64_t)s.QuadPart;
    return true;
}

bool TruncateOpenFile(FILE* f) { return std::fflush(f) == 0 && _chsize_s(_fileno(f), 0) == 0; }

// ReadFile moves the handle's position, so it is noted first and put back even when the read
// fails. The flush first writes out what `f` still buffers, so the byte read is current.
bool ReadByteAt(FILE* f, uint64_t at, uint8_t& byte) {
    if (std::fflush(f) != 0) return false;
    HANDLE h = OsHandle(f);
    LARGE_INTEGER zero, here, where;
    zero.QuadPart = 0;
    where.QuadPart = (LONGLONG)at;
    if (!SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return false;
    DWORD got = 0;
    bool ok = SetFilePointerEx(h, where, nullptr, FILE_BEGIN) && ReadFile(h, &byte, 1, &got, nullptr) && got == 1;
    return SetFilePointerEx(h, here, nullptr, FILE_BEGIN) && ok;
}

// Share mode 0 keeps everyone else from opening the file, and FILE_FLAG_DELETE_ON_CLOSE has the
// system delete it with its last handle, also when the process is killed.
FILE* OpenScratchFile(const std::string& folder, std::string& error) {
    std::string name = folder + "\\.zelvan-scratch.XXXXXX";
    FILE* f = CreateNew(name, 0, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, "w+b");
    if (!f) error = name + ": cannot create a scratch file: " + std::strerror(errno);
    return f;
}

// FILE_SHARE_DELETE allows the file to be renamed or deleted while it is still open here.
FILE* CreateUniqueFile(std::string& name) { return CreateNew(name, FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_ATTRIBUTE_NORMAL, "wb"); }

bool RemoveFile(const std::string& path) {
    if (DeleteFileW(Wide(path).c_str())) return true;
    SetErrnoFromSystem();
    return false;
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
    // Copying is not allowed by these flags, so both names must be on the same volume.
    // Write-through makes the call return only after the move has reached the disk.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    SetErrnoFromSystem();
    return false;
}

std::string ProgramPath() {
    wchar_t self[32768];
    DWORD n = GetModuleFileNameW(nullptr, self, sizeof(self) / sizeof(self[0]));
    // A result equal to the buffer size means the path was cut off, so it counts as unknown.
    if (n == 0 || n >= sizeof(self) / sizeof(self[0])) return "";
    return Utf8(self);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < n; i++) args.push_back(Utf8(wide[i]));
    // The array and its strings are one block, so a single LocalFree releases them all.
    LocalFree(wide);
    return args;
}

void ReturnLargeBuffersAtOnce() {}

bool ErrorsToTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::string TempFolder() {
    wchar_t dir[MAX_PATH + 2];
    DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    // A result larger than the buffer is the size needed, and `dir` then holds no path.
    if (n == 0 || n > MAX_PATH + 1) return ".";
    std::string s = Utf8(dir);
    // The trailing separator goes, so "C:\Temp\" becomes "C:\Temp". "C:\" with its three
    // characters stays whole, because "C:" alone means the current folder of that drive.
    if (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

void WriteAndExit(const char* text, size_t length, int code) {
    DWORD wrote;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, (DWORD)length, &wrote, nullptr);
    // Ends the process without running exit handlers or DLL detach code, which could wait for a
    // lock some other thread holds.
    TerminateProcess(GetCurrentProcess(), (UINT)code);
    ExitProcess((UINT)code);
}

void InstallStopHandler(void (*handler)(int)) {
    if (!g_StopsReady) {
        InitializeCriticalSection(&g_Stops);
        g_StopsReady = true;
    }
    // The lock and the handler must be set before the registration below, as an event can arrive
    // on another thread right after it.
    g_StopHandler = handler;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

// The exit code of a program ended by Ctrl+C.
void EndOnStop(int) {
    TerminateProcess(GetCurrentProcess(), (UINT)STATUS_CONTROL_C_EXIT);
    ExitProcess((UINT)STATUS_CONTROL_C_EXIT);
}

// Does nothing until InstallStopHandler has created the lock. The thread that enters must also be
// the one that calls ReleaseStops.
void HoldStops() {
    if (g_StopsReady) EnterCriticalSection(&g_Stops);
}

void ReleaseStops() {
    if (g_StopsReady) LeaveCriticalSection(&g_Stops);
}
