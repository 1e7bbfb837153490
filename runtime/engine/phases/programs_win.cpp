// Pending replacements, finish actions, restart and RunAndWait on the system.
#include <windows.h>
#include <shellapi.h>

#include "engine/phases/programs.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "resources/resource_ids.h"
#include "text/variables.h"

namespace {

// Carries out the end of a setup on Windows and runs outside programs. FinishSilentSetup first
// hands the pending replacements to the system, then either restarts, which does not return, or
// starts the finish programs. Both ways of running a command line go through StartProcess:
// StartAndForget drops the handles at once, while RunAndWait keeps the process handle and pumps
// messages until the program ends. Options, pending replacements and restart state are shared
// through g_Setup; the clean-up pointer below stays null until SetShutdownCleanup is called.
void (*g_ShutdownCleanup)() = nullptr;

// The short form of `path`, empty when the system gives none.
ByteString ShortPath(const char* path) {
    char buffer[MAX_PATH] = {};
    DWORD n = GetShortPathNameA(path, buffer, MAX_PATH);
    // A result of MAX_PATH or more is the size the buffer would have needed, so it fails like 0.
    return ByteString(n > 0 && n < MAX_PATH ? buffer : "");
}

// Starts `commandLine` as a new process; null working folder for none.
bool StartProcess(const char* commandLine, const char* folder, PROCESS_INFORMATION& pi) {
    // CreateProcessA takes a writable command line, so it gets a copy.
    ByteString command(commandLine);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    // ParseLaunchCommand can leave the folder empty; null lets the program inherit the current
    // folder instead.
    if (folder && !folder[0]) folder = nullptr;
    return CreateProcessA(nullptr, command.CStr(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                          folder, &si, &pi) != 0;
}

void StartAndForget(const char* commandLine, const char* folder) {
    PROCESS_INFORMATION pi = {};
    if (!StartProcess(commandLine, folder, pi)) {
        RunLogError("program", commandLine, GetLastError());
        return;
    }
    RunLogLine("program", commandLine, "- started");
    // Closing the handles does not end the program; it only gives up the setup's hold on it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// No message closes the dialog here; RunAndWait destroys it.
INT_PTR CALLBACK WaitDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

void PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

}  // namespace

int32_t RegisterPendingReplacements() {
    SetupState& s = g_Setup;
    if (s.PendingReplacements.Length == 0) return 0;
    PtrArray paths;
    SplitPendingPairs(s.PendingReplacements, paths);
    ByteString wininit(s.WindowsDir);
    if (wininit.Length && wininit.At(wininit.Length - 1) != '\\') wininit.Append("\\");
    wininit.Append("WININIT.INI");
    int32_t toIni = 0;
    // Targets sit at even indexes, their temporaries right after.
    for (int32_t i = 0; i + 1 < paths.Count; i += 2) {
        ByteString& target = *(ByteString*)paths.At(i);
        ByteString& temporary = *(ByteString*)paths.At(i + 1);
        // The Windows 95 family has no delayed move (and a system posing as
        // one may still answer yes): it goes to WININIT.INI straight away.
        if (s.IsNT && MoveFileExA(temporary.CStr(), target.CStr(),
                                  MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING))
            continue;
        ByteString shortTarget = ShortPath(target.CStr());
        ByteString shortTemporary = ShortPath(temporary.CStr());
        WritePrivateProfileStringA("Rename", shortTarget.CStr(), shortTemporary.CStr(), wininit.CStr());
        toIni++;
    }
    // The Windows 95 family caches INI files; three nulls force the cache to disk before a
    // restart.
    if (toIni) WritePrivateProfileStringA(nullptr, nullptr, nullptr, wininit.CStr());  // flush
    // SplitPendingPairs allocated these strings, and clearing the buffer makes a second call
    // return 0.
    for (int32_t i = 0; i < paths.Count; i++) delete (ByteString*)paths.At(i);
    s.PendingReplacements.Clear();
    return toIni;
}

void FinishActions(bool launchProgram, bool openReadme, bool runSecondProgram) {
    Toc& t = g_Setup.Toc;
    if (openReadme) {
        ByteString readme(t.FinishReadme);
        ExpandStandard(readme);
        ByteString folder;
        uint32_t slash = readme.FindLast("\\", 0, true);
        if (slash != kNotFound) folder.Assign(readme.Mid(0, slash));
        ShellExecuteA((HWND)g_Setup.Window, "open", readme.CStr(), nullptr, folder.Length ? folder.CStr() : nullptr,
                      SW_SHOWNORMAL);
    }
    if (launchProgram) {
        ByteString program(t.FinishProgram);
        ExpandStandard(program);
        LaunchCommand c;
        // Parsed after expansion, since a variable may bring in the opening quote or the folder.
        ParseLaunchCommand(program, c);
        StartAndForget(c.commandLine.CStr(), c.workingFolder.CStr());
    }
    if (runSecondProgram) {
        ByteString second(t.SecondProgram);
        ExpandStandard(second);
        ByteString command;
        // The quotes keep a path with spaces whole.
        command.Format("\"%s\"", second.CStr());
        StartAndForget(command.CStr(), nullptr);
    }
}

void SetShutdownCleanup(void (*cleanup)()) { g_ShutdownCleanup = cleanup; }

void RestartComputer() {
    HANDLE token = nullptr;
    // NT grants a restart only to a process with the shutdown privilege enabled; where the token
    // cannot be opened, the restart is still asked for.
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES tp = {};
        if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
        }
        CloseHandle(token);
    }
    RunExitHook(ExitCodeFor(true));
    if (g_ShutdownCleanup) g_ShutdownCleanup();
    g_Setup.RestartState = kRestartStarted;
    RunLogLine("restart", "the computer is restarted");
    uint32_t code = ExitCodeFor(true);
    RunLogNumber("exit", "success, exit code", code);
    // The call only starts the restart and returns, so the process ends itself, also when the
    // request is refused.
    ExitWindowsEx(EWX_REBOOT, 0);
    ExitProcess(code);
}

bool RunAndWait(const char* commandLine, const char* workingFolder) {
    // Fetched once before the dialog exists, so the window disabled below is the same one enabled
    // again.
    HWND owner = (HWND)ActiveOwnerWindow();
    // A silent setup shows no window at all.
    HWND dialog = g_Setup.Silent ? nullptr
                                 : CreateDialogParamA((HINSTANCE)g_Setup.ModuleInstance,
                                                      MAKEINTRESOURCEA(IDD_PLEASE_WAIT), owner, WaitDialogProc, 0);
    if (dialog) {
        const char* base = GetVariableText("<__Internal_WaitExternal__>");
        ByteString text(base ? base : g_Setup.Message(kMsgWaitExternal, kWaitExternalFallback));
        ReplaceNewlineEscape(text);
        SetDlgItemTextA(dialog, IDC_WAIT_TEXT, text.CStr());
        SetWindowTextA(dialog, ByteString(g_Setup.WindowTitle).CStr());
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    if (owner) EnableWindow(owner, FALSE);
    PROCESS_INFORMATION pi = {};
    bool started = StartProcess(commandLine, workingFolder, pi);
    if (started) {
        PumpMessages();  // what arrived before the first wait
        for (;;) {
            DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_ALLINPUT);
            // With one handle, 0 means the process ended and 1 means messages are waiting.
            if (r != WAIT_OBJECT_0 + 1) break;  // ended, or the wait failed
            // The queue must be emptied, because the next wait wakes only for new input.
            PumpMessages();
        }
        DWORD code = 0;
        // The exit code serves only the log; the caller learns just whether the program started.
        if (g_RunLog.File && GetExitCodeProcess(pi.hProcess, &code)) {
            ByteString text(commandLine);
            text.Append(" - exit code");
            RunLogNumber("program", text.CStr(), (int32_t)code);
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        RunLogError("program", commandLine, GetLastError());
    }
    // Enabled before the dialog goes, or Windows could activate another program's window.
    if (owner) EnableWindow(owner, TRUE);
    if (dialog) DestroyWindow(dialog);
    return started;
}

void FinishSilentSetup() {
    uint32_t o = g_Setup.Options;
    // Checked first, because RegisterPendingReplacements empties the buffer.
    if (g_Setup.PendingReplacements.Length) {
        g_Setup.RestartState = kRestartNeeded;
        RunLogLine("restart", "files in use are replaced at the next restart");
    }
    RegisterPendingReplacements();
    if (o & kOptRestartComputer) RestartComputer();
    SilentFinish f = SilentFinishChoices(o);
    FinishActions(f.launchProgram, f.openReadme, f.runSecondProgram);
}
