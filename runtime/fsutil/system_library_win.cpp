// Loading system DLLs at run time from the system folder by full path, and
// restricting the DLL search path at entry.
#include <windows.h>

#include "foundation/byte_string.h"
#include "fsutil/system_library.h"

// Reaches system DLLs through function pointers looked up while the program runs.
// LoadSystemLibrary builds a full path below the system folder, and the version and common dialog
// wrappers each go through it once, then keep what they found, a failure included.
// RestrictDllSearch records its result in g_SearchRestricted, which LoadLibraryBeside and
// InitCommonControlsAtRunTime read to choose how they load, so it has to run before them.
void* LoadSystemLibrary(const char* name) {
    char folder[MAX_PATH + 1];
    ZeroMemory(folder, sizeof(folder));
    UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n > MAX_PATH) return nullptr;
    ByteString path(folder);
    // A folder at a drive's root would already end in a backslash. The check for n == 0 above
    // keeps the index valid.
    if (path.Data[path.Length - 1] != '\\') path.AppendByte('\\');
    path.Append(name);
    return LoadLibraryA(path.CStr());
}

// Stays 0 until RestrictDllSearch succeeds. The loaders test for 2 alone, so 0 and 1 take the same
// path.
static int32_t g_SearchRestricted = 0;

int32_t RestrictDllSearch() {
    typedef BOOL(WINAPI * SetDefaultFn)(DWORD);
    typedef BOOL(WINAPI * SetDirectoryFn)(LPCWSTR);
    const DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return 0;
    // Looked up by name because a static import missing from an older kernel32 would keep the
    // program from starting.
    SetDefaultFn setDefault = (SetDefaultFn)(void*)GetProcAddress(kernel, "SetDefaultDllDirectories");
    if (setDefault && setDefault(kSearchSystem32)) return g_SearchRestricted = 2;
    SetDirectoryFn setDirectory = (SetDirectoryFn)(void*)GetProcAddress(kernel, "SetDllDirectoryW");
    if (setDirectory && setDirectory(L"")) return g_SearchRestricted = 1;
    return 0;
}

void* LoadLibraryBeside(const char* path) {
    const DWORD kDllLoadDir = 0x00000100, kDefaultDirs = 0x00001000;  // LOAD_LIBRARY_SEARCH_*
    if (g_SearchRestricted == 2) return LoadLibraryExA(path, nullptr, kDllLoadDir | kDefaultDirs);
    // This flag cannot be combined with the LOAD_LIBRARY_SEARCH_* flags, hence the two separate
    // calls.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

static LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info) {
    DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0xC0000005u;
    TerminateProcess(GetCurrentProcess(), code);
    // Reached only if TerminateProcess returns; this value still has the system end the process
    // without its own fault box.
    return EXCEPTION_EXECUTE_HANDLER;
}

void EndQuietlyOnFault() {
    // SetErrorMode returns the mode it replaces, so setting 0 reads the old flags and the next
    // call puts them back with the new ones.
    UINT inherited = SetErrorMode(0);
    SetErrorMode(inherited | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnFault);
}

bool InitCommonControlsAtRunTime() {
    typedef void(WINAPI * InitFn)();
    HMODULE m = g_SearchRestricted == 2 ? LoadLibraryA("comctl32.dll") : (HMODULE)LoadSystemLibrary("comctl32.dll");
    if (!m) return false;
    InitFn init = (InitFn)(void*)GetProcAddress(m, "InitCommonControls");
    // A missing function is not a failure: the result only tells whether the library was loaded.
    if (init) init();
    return true;  // the library stays loaded: its window classes are used until the end
}

namespace {

typedef DWORD(WINAPI* SizeFn)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* InfoFn)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* QueryFn)(LPCVOID, LPCSTR, LPVOID*, PUINT);

struct VersionFunctions {
    bool tried;
    SizeFn size;
    InfoFn info;
    QueryFn query;
};
VersionFunctions g_Version = {false, nullptr, nullptr, nullptr};

const VersionFunctions& Version() {
    if (!g_Version.tried) {
        // Set before the load, so a failed load is not tried again; the pointers then stay null,
        // which the callers test.
        g_Version.tried = true;
        HMODULE m = (HMODULE)LoadSystemLibrary("version.dll");
        if (m) {
            g_Version.size = (SizeFn)(void*)GetProcAddress(m, "GetFileVersionInfoSizeA");
            g_Version.info = (InfoFn)(void*)GetProcAddress(m, "GetFileVersionInfoA");
            g_Version.query = (QueryFn)(void*)GetProcAddress(m, "VerQueryValueA");
        }
    }
    return g_Version;
}

}  // namespace

uint32_t SystemGetFileVersionInfoSize(const char* path, uint32_t* handle) {
    DWORD h = 0;
    DWORD n = Version().size ? Version().size(path, &h) : 0;
    // Written on failure too, as 0 when the function is missing.
    if (handle) *handle = h;
    return n;
}

bool SystemGetFileVersionInfo(const char* path, uint32_t size, void* data) {
    return Version().info && Version().info(path, 0, size, data);
}

bool SystemVerQueryValue(const void* block, const char* subBlock, void** buffer, uint32_t* length) {
    UINT n = 0;
    bool ok = Version().query && Version().query(block, subBlock, buffer, &n);
    // Without the function the length becomes 0 and `buffer` is left untouched.
    if (length) *length = n;
    return ok;
}

namespace {
typedef BOOL(WINAPI* DialogFn)(void*);

// A function of comdlg32, the library loaded by full path on the first call.
DialogFn Comdlg32Function(const char* name) {
    // Shared by both dialogs, so whichever opens first loads the library for the other.
    static bool tried = false;
    static HMODULE library = nullptr;
    if (!tried) {
        tried = true;
        library = (HMODULE)LoadSystemLibrary("comdlg32.dll");
    }
    return library ? (DialogFn)(void*)GetProcAddress(library, name) : nullptr;
}
}  // namespace

bool SystemGetOpenFileName(void* openFileName) {
    // Looked up on the first call only; a null result is kept as well.
    static DialogFn open = Comdlg32Function("GetOpenFileNameA");
    return open && open(openFileName);
}

bool SystemPrintDlg(void* printDialog) {
    static DialogFn print = Comdlg32Function("PrintDlgA");
    return print && print(printDialog);
}
