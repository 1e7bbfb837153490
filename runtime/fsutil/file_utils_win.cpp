// File-system utilities: the Windows part.
#include <windows.h>
#include <shlobj.h>

#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "fsutil/system_library.h"

// ---------------------------------------------------------------- folders

enum WalkStart { kWalkFail, kWalkDone, kWalkFrom };

// Makes the start of an absolute path the current directory. kWalkFrom with
// `rest` at the first component; kWalkDone for a bare "\\server\share";
// kWalkFail for relative or malformed paths and an unreachable root
// (`failed` then names the root, or is empty for a form error).
static WalkStart EnterPathRoot(const char* path, const char** rest, ByteString& failed) {
    // An empty `failed` is what keeps CreateDirectoryPath from showing a message, so it must name
    // something just when a root could not be entered.
    failed.Clear();
    if (path[0] && path[1] == ':' && path[2] == '\\') {
        // For "C:\a\b" the root is "C:\" and `rest` points at "a\b".
        ByteString root = ByteString::FromBytes(path, 3);
        if (!SetCurrentDirectoryA(root.CStr())) {
            failed.Assign(root);
            return kWalkFail;
        }
        *rest = path + 3;
        return kWalkFrom;
    }
    if (path[0] == '\\' && path[1] == '\\') {
        const char* server = path + 2;
        const char* afterServer = server;
        while (*afterServer && *afterServer != '\\') afterServer++;
        if (!*afterServer) return kWalkFail;  // no share
        const char* afterShare = afterServer + 1;
        while (*afterShare && *afterShare != '\\') afterShare++;
        // Both "\\srv\share" and "\\srv\share\" end here, since no component is left to create.
        if (!*afterShare || !afterShare[1]) return kWalkDone;
        // The added 1 keeps the backslash after the share name: "\\srv\share\a" enters
        // "\\srv\share\" and leaves "a" as the rest.
        ByteString share = ByteString::FromBytes(path, (uint32_t)(afterShare - path + 1));
        if (!SetCurrentDirectoryA(share.CStr())) {
            failed.Assign(share);
            return kWalkFail;
        }
        *rest = afterShare + 1;
        return kWalkFrom;
    }
    return kWalkFail;
}

static void ReportCreateFailure(const ByteString& component, DWORD error) {
    ByteString text;
    ByteString name(component);
    CreateFailureText(name.CStr(), error, text);
    ShowError(g_Setup.Window, text.CStr(), nullptr);
}

// The current directory in full, however long.
static void CurrentDirectory(ByteString& out) {
    // Without a buffer the call returns the size including the NUL; the filling call returns the
    // length without it, so success means `got` is below `need`. Anything else leaves `out` empty,
    // which CreateAndEnter treats as a failure.
    DWORD need = GetCurrentDirectoryA(0, nullptr);
    out.Resize(need);
    DWORD got = need ? GetCurrentDirectoryA(need, (char*)out.Data) : 0;
    out.Resize(got < need ? got : 0);
}

// Longest full path of a folder that may be created, as the system's
// folder creation allows it (room left for a file name of 8.3 form).
static const uint32_t kMaxFolderPath = MAX_PATH - 12 - 1;

// Creates `component` in the current directory, records it and makes it the
// current directory. A folder that was made is recorded before anything can
// fail after it: in the system's form once entered, else as its full path.
// ERROR_SUCCESS, or the system's error; ERROR_FILENAME_EXCED_RANGE when
// the folder's full path would be longer than kMaxFolderPath (nothing is
// created: the uninstaller could not remove it by its name).
static DWORD CreateAndEnter(const ByteString& component) {
    ByteString full;
    CurrentDirectory(full);
    if (!full.Length) return GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND;
    // A root such as "C:\" already ends with a backslash, while a deeper current directory does
    // not.
    if (full.Data[full.Length - 1] != '\\') full.AppendByte('\\');
    full.Append(component);
    // MAX_PATH is 260, so the limit is 247 characters, and a path of 248 is refused while nothing
    // has been created yet.
    if (full.Length > kMaxFolderPath) return ERROR_FILENAME_EXCED_RANGE;
    ByteString name(component);
    // A file of the same name, or a folder that exists but could not be entered, fails here and so
    // is not recorded as created by this run.
    if (!CreateDirectoryA(name.CStr(), nullptr)) return GetLastError();
    if (!SetCurrentDirectoryA(name.CStr())) {
        // Saved before the recording, whose own work may replace the thread's last error.
        DWORD error = GetLastError();
        RecordCreatedFolder(full.CStr());
        // A zero error is replaced because the caller would read it as ERROR_SUCCESS.
        return error ? error : ERROR_ACCESS_DENIED;
    }
    ByteString entered;
    CurrentDirectory(entered);
    RecordCreatedFolder(entered.Length ? entered.CStr() : full.CStr());
    return ERROR_SUCCESS;
}

bool CreateDirectoryPath(const char* path, bool quiet) {
    if (!path || !path[0]) return false;
    ByteString saved;
    // The walk moves the current directory, which the whole process shares, so the old one is
    // noted before EnterPathRoot can change it.
    CurrentDirectory(saved);

    const char* rest = nullptr;
    ByteString failed;
    DWORD error = 0;
    bool ok = true;
    WalkStart start = EnterPathRoot(path, &rest, failed);
    // EnterPathRoot has not moved the current directory in this case, so there is nothing to
    // restore.
    if (start == kWalkDone) return true;
    if (start == kWalkFail) {
        ok = false;
        error = GetLastError();
    } else {
        ByteString walk(rest);
        if (walk.Length && walk.Data[walk.Length - 1] == '\\') walk.Resize(walk.Length - 1);
        for (uint32_t at = 0; ok && at < walk.Length;) {
            // With "a\b", the first pass takes bytes 0 to 1 and sets `at` to 2; the second finds
            // no backslash, takes "b" up to length 3, and `at` becomes 4, which ends the loop.
            uint32_t end = walk.FindByte('\\', at);
            if (end == kNotFound) end = walk.Length;
            ByteString component = ByteString::FromBytes(walk.Data + at, end - at);
            at = end + 1;
            if (!component.Length) continue;  // "a\\b": an empty component is passed over
            // Entering the folder doubles as the test that it exists. CreateAndEnter runs just for
            // those that cannot be entered, which keeps folders that were there before out of the
            // uninstaller's record.
            if (SetCurrentDirectoryA(component.CStr())) continue;
            error = CreateAndEnter(component);
            if (error != ERROR_SUCCESS) {
                failed.Assign(component);
                ok = false;
                break;
            }
        }
    }
    // Restored before the log and the message, so both run in the caller's directory. `error`
    // already holds its value, as this call may change the last error.
    SetCurrentDirectoryA(saved.CStr());
    if (ok) return true;
    // A path of no accepted form fails without a message.
    if (g_RunLog.File) {
        ByteString text("cannot create ");
        text.Append(path);
        RunLogError("folder", text.CStr(), error);
    }
    if (!quiet && failed.Length) ReportCreateFailure(failed, error);
    return false;
}

// ---------------------------------------------------------------- versions

// Loads the version resource of `path` into `data`. 1; -1; -3.
static int32_t LoadVersionInfo(const char* path, ByteString& data) {
    // A null path is handled like a file without version information: size 0, so -1.
    uint32_t size = path ? SystemGetFileVersionInfoSize(path, nullptr) : 0;
    if (size == 0) return -1;
    data.Resize(size);
    if (!SystemGetFileVersionInfo(path, size, data.Data)) return -3;
    return 1;
}

int32_t GetFileVersion(const char* path, uint32_t* mostSignificant, uint32_t* leastSignificant) {
    ByteString data;
    int32_t r = LoadVersionInfo(path, data);
    if (r != 1) return r;
    VS_FIXEDFILEINFO* fixed = nullptr;
    uint32_t length = 0;
    // `fixed` points into `data`, so the numbers must be copied out before this function returns.
    // The length test rejects a block too short to hold the fields read below.
    if (!SystemVerQueryValue(data.Data, "\\", (void**)&fixed, &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return -4;
    // The upper half carries major and minor, the lower half build and revision, the same packing
    // that CompareVersions takes apart.
    if (mostSignificant) *mostSignificant = fixed->dwFileVersionMS;
    if (leastSignificant) *leastSignificant = fixed->dwFileVersionLS;
    return 1;
}

static void AppendHex4(ByteString& out, uint32_t value) {
    ByteString hex;
    hex.Format("%h", value & 0xFFFFu);
    // The block names under StringFileInfo use four digits for each half, so 409 becomes 0409.
    for (uint32_t i = hex.Length; i < 4; i++) out.AppendByte('0');
    out.Append(hex);
}

int32_t GetFileTranslation(const char* path, uint32_t* translation, ByteString* description) {
    ByteString data;
    int32_t r = LoadVersionInfo(path, data);
    if (r != 1) return r;
    uint8_t* table = nullptr;
    uint32_t length = 0;
    if (!SystemVerQueryValue(data.Data, "\\VarFileInfo\\Translation", (void**)&table, &length) ||
        !table || length == 0 || length % 4 != 0)
        return -4;
    uint32_t pair = LoadU32LE(table);
    if (translation) *translation = pair;
    ByteString query("\\StringFileInfo\\");
    // A pair of 0x04E40409 gives "\StringFileInfo\040904E4\FileDescription": the language comes
    // first although it is the low half.
    AppendHex4(query, pair & 0xFFFFu);
    AppendHex4(query, pair >> 16);
    query.Append("\\FileDescription");
    char* text = nullptr;
    uint32_t textLength = 0;
    // A missing description does not fail the call; the path takes its place and the result is
    // still 1.
    if (description) {
        if (SystemVerQueryValue(data.Data, query.CStr(), (void**)&text, &textLength) && text)
            description->Assign(text);
        else
            description->Assign(path);
    }
    return 1;
}

// ---------------------------------------------------------------- space, files

typedef BOOL(WINAPI* FreeSpaceEx)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
typedef BOOL(WINAPI* FreeSpace)(LPCSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD);

uint64_t GetDiskSpace(const char* root, int32_t mode) {
    HMODULE kernel = (HMODULE)LoadSystemLibrary("KERNEL32.DLL");
    if (!kernel) return 0;
    // Looked up at run time because the first Windows 95 release lacks GetDiskFreeSpaceExA, and a
    // direct import would keep the program from starting there.
    FreeSpaceEx ex = (FreeSpaceEx)(void*)GetProcAddress(kernel, "GetDiskFreeSpaceExA");
    FreeSpace old = (FreeSpace)(void*)GetProcAddress(kernel, "GetDiskFreeSpaceA");
    uint64_t result = 0;
    ULARGE_INTEGER caller, total, totalFree;
    DWORD sectors, bytes, freeClusters, clusters;
    // The older query serves as the fallback both when the extended one is absent and when it
    // fails; if neither answers, the result stays 0.
    if (ex && ex(root, &caller, &total, &totalFree)) {
        result = DiskSpaceByMode(mode, caller.QuadPart, total.QuadPart, totalFree.QuadPart);
    } else if (old && old(root, &sectors, &bytes, &freeClusters, &clusters)) {
        // Sectors per cluster times bytes per sector gives the cluster size, for example 8 * 512 =
        // 4096.
        result = DiskSpaceFromClusters(mode, (uint64_t)sectors * bytes, freeClusters, clusters);
    }
    // The function pointers belong to this module, so it is released after the last call through
    // them.
    FreeLibrary(kernel);
    return result;
}

bool FileExists(const char* path) {
    // Folders pass this test too, since their attributes can be read just like a file's.
    return path && path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool DeleteFileForce(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    // DeleteFileA refuses a read-only file, so that one bit is cleared and the others are kept.
    // When the attributes cannot be read, the deletion is still tried and decides the result.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(path, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY);
    return DeleteFileA(path) != FALSE;
}

// ---------------------------------------------------------------- browse dialog

static int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, (LPARAM) "");
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        // For an item without a file-system path the buffer stays empty, SpaceRootOf then gives an
        // empty root, and OK is disabled.
        ZeroMemory(path, sizeof(path));
        SHGetPathFromIDListA((LPCITEMIDLIST)lParam, path);
        SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, (LPARAM)path);
        ByteString root;
        SpaceRootOf(path, root);
        // `data` is the requiredSize pointer that BrowseForFolder put into info.lParam, read again
        // at each selection. A null pointer means 0 bytes, which any path with a root satisfies.
        uint64_t required = data ? *(const uint64_t*)data : 0;
        bool enough = root.Length && GetDiskSpace(root.CStr(), kSpaceFreeForCaller) >= required;
        SendMessageA(dialog, BFFM_ENABLEOK, 0, enough ? 1 : 0);
    }
    return 0;
}

void BrowseForFolder(void* owner, const char* prompt, char* buffer, const uint64_t* requiredSize) {
    CoInitialize(nullptr);
    char display[MAX_PATH];
    ZeroMemory(display, sizeof(display));
    BROWSEINFOA info;
    ZeroMemory(&info, sizeof(info));
    info.hwndOwner = (HWND)owner;
    info.pszDisplayName = display;
    info.lpszTitle = prompt;
    // BIF_STATUSTEXT provides the line that BrowseCallback fills with the selected path;
    // BIF_RETURNONLYFSDIRS limits the choice to file-system folders.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = BrowseCallback;
    info.lParam = (LPARAM)requiredSize;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (chosen) {
        char path[MAX_PATH];
        ZeroMemory(path, sizeof(path));
        // Copies up to 260 bytes including the NUL, so `buffer` must be that large; if the item
        // has no path, it keeps its old content.
        if (SHGetPathFromIDListA(chosen, path)) lstrcpynA(buffer, path, MAX_PATH);
        IMalloc* malloc = nullptr;
        if (SUCCEEDED(SHGetMalloc(&malloc)) && malloc) {
            // The shell allocated the item list, so it has to go back through the shell's
            // allocator, not delete or free.
            malloc->Free(chosen);
            malloc->Release();
        }
    }
    CoUninitialize();
}
