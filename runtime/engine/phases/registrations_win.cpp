// Self-registration of the queued files (the start of phase 8).
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include "engine/files/file_rules.h"
#include "engine/phases/registrations.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/system_library.h"
#include "text/variables.h"

namespace {

// Registers each queued file by its kind: a type library through OLE Automation, a local server by
// starting it with /RegServer, and otherwise a library by calling its DllRegisterServer.
// RegisterQueuedFiles goes through the list in order, and RegisterOne makes the file's own folder
// the current one for the time of the attempt, then puts the old one back. Failed paths are
// gathered and shown in one message at the end; the list is emptied either way.
typedef HRESULT(STDAPICALLTYPE* RegisterServerFn)();

// LoadTypeLib and RegisterTypeLib with critical-error boxes suppressed; the
// modes in force before (a silent setup's) come back afterwards.
bool RegisterTypeLibrary(const char* path) {
    // SetErrorMode returns the mode it replaces, so this first call serves to read it; the second
    // adds the flag to the bits that were in force.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    SetErrorMode(previous | SEM_FAILCRITICALERRORS);
    CoInitialize(nullptr);
    WCHAR wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    wide[MAX_PATH - 1] = 0;
    ITypeLib* lib = nullptr;
    bool ok = SUCCEEDED(LoadTypeLib(wide, &lib)) && lib;
    if (ok) ok = SUCCEEDED(RegisterTypeLib(lib, wide, nullptr));
    // The interface has to be released while COM is still initialised on this thread.
    if (lib) lib->Release();
    CoUninitialize();
    SetErrorMode(previous);
    return ok;
}

// "path" /RegServer, started in the current folder; not waited for.
bool StartLocalServer(const char* path) {
    ByteString command;
    command.Format("\"%s\" /RegServer", path);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(nullptr, command.CStr(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        // Closing the handles does not end the server; it only lets go of this process's
        // references to it.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    Sleep(50);
    return true;  // its result is not looked at
}

// The library's own DllRegisterServer; it must return 0.
bool RegisterInProcessServer(const char* path) {
    OleInitialize(nullptr);
    bool ok = false;
    HMODULE lib = (HMODULE)LoadLibraryBeside(path);  // its own libraries beside it
    if (lib) {
        RegisterServerFn fn = (RegisterServerFn)(void*)GetProcAddress(lib, "DllRegisterServer");
        // A missing export counts as a failure. The call must come before FreeLibrary, after which
        // fn would point into unloaded code.
        ok = fn && fn() == 0;
        FreeLibrary(lib);
    }
    OleUninitialize();
    return ok;
}

bool RegisterOne(const ByteString& pathText) {
    ByteString path(pathText);
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    uint32_t slash = path.FindLast("\\", 0, true);
    if (slash != kNotFound) {
        ByteString folder = path.Mid(0, slash);
        if (folder.Length == 2 && folder.At(1) == ':') folder.Append("\\");  // "C:" alone is the drive's current folder
        SetCurrentDirectoryA(folder.CStr());
    }
    bool ok = false;
    switch (RegistrationKind(path)) {
        case kRegisterTypeLibrary: ok = RegisterTypeLibrary(path.CStr()); break;
        case kRegisterLocalServer: ok = StartLocalServer(path.CStr()); break;
        default: ok = RegisterInProcessServer(path.CStr()); break;
    }
    SetCurrentDirectoryA(previous);
    RunLogLine("register", ok ? "registered:" : "failed:", path.CStr());
    return ok;
}

}  // namespace

int32_t RegisterQueuedFiles(PtrArray& list) {
    ByteString failures;
    int32_t failed = 0;
    for (int32_t i = 0; i < list.Count; i++) {
        SelfRegistrationItem* item = (SelfRegistrationItem*)list.At(i);
        if (RegisterOne(item->path)) continue;
        // The old count is tested, so the newline goes in front of the second and later paths, not
        // the first.
        if (failed++) failures.Append("\n");
        failures.Append(item->path);
    }
    // Registered or not, every item is deleted here, so the caller must not keep pointers to them.
    for (int32_t i = 0; i < list.Count; i++) delete (SelfRegistrationItem*)list.At(i);
    list.Clear();
    if (failed) {
        const char* base = GetVariableText("<__Internal_RegistrationFailed__>");
        if (!base) base = g_Setup.Message(kMsgRegistrationFailed, kRegistrationFailedFallback);
        ByteString text;
        ComposeRegistrationFailure(base, failures, text);
        ShowError(g_Setup.Window, text.CStr(), nullptr);
    }
    return failed;
}
