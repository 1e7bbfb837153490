// Start-up's folders, early checks, initialisation and the message loop
// (the clean-up is in cleanup_win.cpp, which the uninstaller shares).
#include <windows.h>

#include "app/initialize.h"
#include "foundation/errors.h"
#include "engine/phases/media_control.h"
#include "foundation/state/setup_state.h"
#include "private/private_files.h"
#include "fsutil/file_utils.h"
#include "fsutil/system_library.h"
#include "graphics/background.h"
#include "package/package_images.h"
#include "package/plugin.h"
#include "package/resources.h"
#include "resources/resource_ids.h"
#include "text/source_readers.h"
#include "text/variables.h"
#include "uninstall/kept_files.h"
#include "update/previous_install.h"
#include "wizard/main_window.h"
#include "wizard/page_engine.h"

namespace {

// Files and folders both count as taken; a path whose attributes can't be read counts as free.
bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

INT_PTR CALLBACK InitialisingBoxProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The user name for <UserName>: the display name on NT when Secur32 gives
// one, else the logon name.
void ReadUserName() {
    char name[260] = {};
    DWORD size = sizeof(name);
    // Assigned first, so that the logon name stands at every early return below and whenever no
    // display name comes back.
    if (GetUserNameA(name, &size)) g_Setup.UserName.Assign(name);
    if (!g_Setup.IsNT) return;
    HMODULE secur32 = (HMODULE)LoadSystemLibrary("Secur32.dll");
    if (!secur32) return;
    typedef BOOLEAN(WINAPI * GetUserNameExFn)(int format, LPSTR buffer, PULONG size);
    // Looked up at run time: a system without this export keeps the logon name.
    GetUserNameExFn getName = (GetUserNameExFn)(void*)GetProcAddress(secur32, "GetUserNameExA");
    char display[260] = {};
    ULONG length = sizeof(display);
    if (getName && getName(3 /* NameDisplay */, display, &length) && length != 0 && display[0])
        g_Setup.UserName.Assign(display);
    FreeLibrary(secur32);
}

void ReadUserCompany() {
    const char* key = g_Setup.IsNT ? "Software\\Microsoft\\Windows NT\\CurrentVersion"
                                   : "Software\\Microsoft\\Windows\\CurrentVersion";
    ByteString data;
    if (ReadRegistryValue(0x80000002u, key, "RegisteredOrganization", &data) == 1)
        g_Setup.UserCompany.Assign((const char*)data.CStr());
}

void OpenInitialisingBox() {
    HWND box = CreateDialogParamA((HINSTANCE)g_Setup.ModuleInstance, MAKEINTRESOURCEA(IDD_PLEASE_WAIT), nullptr,
                                  InitialisingBoxProc, 0);
    // Without the box the start-up simply goes on; InitialisingBox is then not set, which
    // CloseInitialisingBox accepts.
    if (!box) return;
    if (const char* text = GetVariableText("<__Internal_Initializing__>"))
        if (text[0]) SetDlgItemTextA(box, IDC_WAIT_TEXT, text);
    if (const char* title = GetVariableText("<__Internal_InitializingTitle__>"))
        if (title[0]) SetWindowTextA(box, title);
    ShowWindow(box, SW_SHOW);
    // Paints at once, because Initialize has not yet reached the message loop.
    UpdateWindow(box);
    g_Setup.InitialisingBox = box;
}

void CloseInitialisingBox() {
    if (g_Setup.InitialisingBox) DestroyWindow((HWND)g_Setup.InitialisingBox);
    // Cleared so that a second call, or Cleanup later, does not destroy the same window again.
    g_Setup.InitialisingBox = nullptr;
}

}  // namespace

// Needs ExePath and the table of contents. An inner installer, a launcher and an ordinary setup
// each get their temp folder by a different rule; TempFolder stays empty when Windows reports no
// usable temp path.
void PrepareFolders() {
    SetupState& s = g_Setup;
    if (s.Toc.InnerInstaller) {
        char current[MAX_PATH + 1] = {};
        GetCurrentDirectoryA(MAX_PATH, current);
        s.SourceFolder.Assign(current);
        // The current directory ends in a backslash at a drive's root: "C:\" is stored as "C:",
        // the form FolderOf gives too.
        if (s.SourceFolder.Length && s.SourceFolder.Data[s.SourceFolder.Length - 1] == '\\')
            s.SourceFolder.Resize(s.SourceFolder.Length - 1);
        // Two levels up from the program: "C:\T\inst5\sub\setup.exe" gives "C:\T\inst5".
        s.TempFolder = FolderOf(FolderOf(s.ExePath));  // the launcher's folder
        return;
    }
    s.SourceFolder = FolderOf(s.ExePath);
    // A launcher unpacks its inner installer into the private folder it
    // made itself, where nobody planted or can swap a file (docs/launcher.md).
    if (s.Toc.LauncherMode && CreatePrivateFolder()) {
        s.TempFolder = FolderOf(s.Res.PrivateFolder);  // without its trailing backslash
        return;
    }
    char temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(MAX_PATH, temp);
    s.TempFolder.Clear();
    // A result above MAX_PATH is the size needed, not a length: the buffer then holds no path.
    if (n == 0 || n > MAX_PATH || !temp[0]) return;
    ByteString base(temp);
    if (base.Data[base.Length - 1] != '\\') base.AppendByte('\\');
    // The tick count varies the starting number between runs: 5000 tries "inst5000", then
    // "inst5001" if that exists.
    s.TempFolder = FirstFreeTempFolder(base, GetTickCount() & 0x7FFFFFFFu, PathExists);
}

bool RunAutorunCommand() {
    ByteString value;
    ByteString subkey = g_Setup.Toc.ProductSubkey;
    if (ReadRegistryValue(g_Setup.Toc.ProductRoot, subkey.CStr(), "AutorunCommand", &value) != 1) return false;
    ByteString text((const char*)value.CStr());
    // The cut comes before the quoting, so the finished command can reach 311 characters.
    if (text.Length > 309) text.Resize(309);  // the 310-byte buffer
    ByteString command = AutorunCommandLine(text);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // With no application name given, Windows takes the program from the command's first, quoted
    // part. A failed start returns false, and the early checks continue.
    if (!CreateProcessA(nullptr, command.CStr(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                        nullptr, &si, &pi))
        return false;
    // Closing the handles does not stop the started program; nothing here waits for it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

bool CheckSingleInstance() {
    ByteString name = g_Setup.AppNameSafe;
    name.Append("_inst_m");
    g_Setup.InstanceMutex = CreateMutexA(nullptr, TRUE, name.CStr());
    // Must directly follow CreateMutexA, which returns a valid handle even when the mutex already
    // existed: only the last error tells the two apart.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    // Found by class and title, so WindowTitle must be set by now. The answer is true even if no
    // window is found.
    HWND other = FindWindowA("ZelvanInstaller", g_Setup.WindowTitle.CStr());
    if (other) {
        // SetForegroundWindow alone would leave a minimised window minimised.
        if (IsIconic(other)) ShowWindow(other, SW_SHOWMAXIMIZED);
        SetForegroundWindow(other);
    }
    return true;
}

int32_t Initialize() {
    SetupState& s = g_Setup;
    ReadUserName();
    ReadUserCompany();
    int32_t r = ReadDestinationFromRegistry();
    if (r < 0) return r;
    // The root of the destination's drive: "D:\Apps" gives "D:\", an empty destination "C:\".
    char root[4] = {s.InstallDir.Length ? (char)s.InstallDir.Data[0] : 'C', ':', '\\', 0};
    s.DestinationFreeSpace = GetDiskSpace(root, kSpaceFreeForCaller);
    if (!s.Silent && !s.Toc.LauncherMode && !s.Toc.InnerInstaller) OpenInitialisingBox();
    r = LoadResources();
    if (r < 0) {
        // Harmless when the box was never opened, as in a silent run.
        CloseInitialisingBox();
        return r;
    }
    // 7. Not silent: the main window, then the wizard's dialog image; a
    // failed image shows its box and the setup goes on without it.
    if (!s.Silent) {
        r = CreateMainWindow();
        // Just this result stops the start-up; the later steps therefore test s.Window before
        // using it.
        if (r == kMainWindowNotCreated) {
            CloseInitialisingBox();
            return r;
        }
        if (LoadWizardBitmap() != 1)
            ShowMessage(nullptr, "Graphics initialization failed. Dialog image will not be shown",
                        s.WindowTitle.CStr(), kMbIconExclamation);
    }
    StoreLateServiceSlots();  // slot 7: the shared wizard bitmap
    CallAdvancedEntry();
    HookEntryPoint0();  // a refusal ends the setup there
    if (!s.Silent) {
        // Shown before the waiting box closes, so that the user is not left without a window in
        // between.
        if (s.Window) ShowWindow((HWND)s.Window, (s.Toc.BackgroundOptions & 0x2u) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        CloseInitialisingBox();
        StartBackgroundMusic();  // header word 116: played on, never waited for
    }
    return 1;
}

int32_t PumpOneMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return 0;
    // The peek above found a message, so this does not block. It also removes the quit message
    // from the queue: the caller must act on -1, since MessageLoop will not see that message
    // again.
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return -1;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 1;
}

int32_t MessageLoop() {
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Sleeps until something arrives, instead of spinning on the peek.
            WaitMessage();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;  // the quit message (or a failed read)
        // Asked again for each message, since handling one can change the page. IsDialogMessageA
        // handles keys such as Tab and dispatches what it accepts, so dispatching again would
        // deliver the message twice.
        HWND page = ActivePageWindow();
        if (page && IsDialogMessageA(page, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // PostQuitMessage(3) makes this return 3; a failed read gives 0.
    return msg.message == WM_QUIT ? (int32_t)msg.wParam : 0;
}
