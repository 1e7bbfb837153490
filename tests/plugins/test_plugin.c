/* The test plug-in, built in variants (build/win/plugins/):
 *
 *   plugin_record  answers 1; records every call; rewrites the buffers of
 *                  EntryPoint6/7/8; calls every service slot in AdvancedEntry
 *   plugin_stay    answers 2 (TEST_ANSWER=2), records
 *   plugin_stop    answers 0 (TEST_ANSWER=0), records
 *   plugin_fault   every export raises an access violation (TEST_FAULT)
 *   plugin_wizard  as plugin_record without "OnMessage" (TEST_NO_ON_MESSAGE),
 *                  so that the wizard's pages get their own messages
 *
 * The record goes to the file named by the plug-in text (service slot 6),
 * or, when that is empty, by the environment variable ZELVAN_PLUGIN_LOG; one
 * line per call. EntryPoint0 also copies every "qzt*" file of the folder it
 * was unpacked into (the setup's private folder) into the folder named by
 * the record file's name + ".files", so that a test can compare the
 * extracted resources byte for byte, and with ZELVAN_SWAP_TOOL set it runs
 * that program on the folder (RunSwapTool).
 */
#define ZELVAN_PLUGIN_EXPORTS
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zelvan_plugin.h"

#ifndef TEST_ANSWER
#define TEST_ANSWER 1
#endif

static ZelvanPluginServices* g_Services;

static void LogPath(char* out, DWORD size) {
    out[0] = 0;
    if (g_Services && g_Services->PluginText && g_Services->PluginText[0])
        lstrcpynA(out, g_Services->PluginText, (int)size);
    else
        GetEnvironmentVariableA("ZELVAN_PLUGIN_LOG", out, size);
}

static void Record(const char* format, ...) {
    char path[MAX_PATH], line[1024];
    va_list args;
    FILE* f;
    LogPath(path, sizeof(path));
    if (!path[0]) return;
    va_start(args, format);
    _vsnprintf(line, sizeof(line) - 1, format, args);
    line[sizeof(line) - 1] = 0;
    va_end(args);
    f = fopen(path, "ab");
    if (!f) return;
    fprintf(f, "%s\r\n", line);
    fclose(f);
}

static int32_t Answer(void) {
#ifdef TEST_FAULT
    *(volatile int*)0 = 1;
#endif
    return TEST_ANSWER;
}

/* The folder this DLL was loaded from (the setup's private folder), with
   a trailing backslash; empty when it cannot be found. */
static void OwnFolder(char* out, DWORD size) {
    HMODULE self = NULL;
    char* slash;
    out[0] = 0;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)(void*)OwnFolder, &self) ||
        !GetModuleFileNameA(self, out, size)) {
        out[0] = 0;
        return;
    }
    slash = strrchr(out, '\\');
    if (slash) slash[1] = 0;
    else out[0] = 0;
}

/* Copies the qzt* files of the folder the setup unpacked this DLL into
   (its private folder) next to the record. */
static void CopyExtractedFiles(void) {
    char log[MAX_PATH], temp[MAX_PATH], pattern[MAX_PATH], from[MAX_PATH], to[MAX_PATH], folder[MAX_PATH];
    WIN32_FIND_DATAA d;
    HANDLE h;
    LogPath(log, sizeof(log));
    OwnFolder(temp, sizeof(temp));
    if (!log[0] || !temp[0]) return;
    Record("unpacked folder=%s", temp);
    _snprintf(folder, sizeof(folder), "%s.files", log);
    CreateDirectoryA(folder, NULL);
    _snprintf(pattern, sizeof(pattern), "%sqzt*", temp);
    h = FindFirstFileA(pattern, &d);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        _snprintf(from, sizeof(from), "%s%s", temp, d.cFileName);
        _snprintf(to, sizeof(to), "%s\\%s", folder, d.cFileName);
        CopyFileA(from, to, FALSE);
    } while (FindNextFileA(h, &d));
    FindClose(h);
}

/* With ZELVAN_SWAP_TOOL set: runs that program on this DLL's folder, as
   another process of the same user would, and waits for it:
   "TOOL" "FOLDER" "RECORD.swap" "ZELVAN_SWAP_HOSTILE". With ZELVAN_SWAP_RACE
   set to a number of seconds it then starts it once more with
   "/race=SECONDS" and goes on without waiting (it keeps trying while the
   setup runs). */
static int StartSwapTool(const char* extra, int wait) {
    char tool[MAX_PATH], hostile[MAX_PATH], log[MAX_PATH], folder[MAX_PATH], command[5 * MAX_PATH];
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    if (!GetEnvironmentVariableA("ZELVAN_SWAP_TOOL", tool, sizeof(tool))) return 0;
    if (!GetEnvironmentVariableA("ZELVAN_SWAP_HOSTILE", hostile, sizeof(hostile))) hostile[0] = 0;
    LogPath(log, sizeof(log));
    OwnFolder(folder, sizeof(folder));
    if (!log[0] || !folder[0]) return 0;
    folder[lstrlenA(folder) - 1] = 0; /* no backslash before the closing quote: it would escape it */
    _snprintf(command, sizeof(command) - 1, "\"%s\" \"%s\" \"%s.swap\" \"%s\" %s", tool, folder, log, hostile,
              extra);
    command[sizeof(command) - 1] = 0;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        Record("swap tool not started: %lu", GetLastError());
        return 0;
    }
    if (wait) WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}

static void RunSwapTool(void) {
    char race[32], extra[48];
    if (!StartSwapTool("", 1)) return;
    Record("swap tool ran");
    if (!GetEnvironmentVariableA("ZELVAN_SWAP_RACE", race, sizeof(race))) return;
    _snprintf(extra, sizeof(extra) - 1, "/race=%d", atoi(race));
    extra[sizeof(extra) - 1] = 0;
    if (StartSwapTool(extra, 0)) Record("swap racer started");
}

#ifndef TEST_FAULT
/* Calls every slot and records what each gave. */
static void UseEveryService(ZelvanPluginServices* s) {
    const char* text;
    Record("slot6 PluginText=%s", s->PluginText ? s->PluginText : "(null)");
    Record("slot7 WizardBitmap=%p", s->WizardBitmap);
    Record("slot8 Silent=%u", s->Silent);
    Record("slot9 Options=0x%08X", s->Options ? *s->Options : 0xDEADBEEFu);
    if (s->Options) *s->Options |= 0x40000000u; /* an unused bit, checked by the tests */
    Record("slot0 %d", s->AddUninstallFile("C:\\plugin\\file.txt"));
    Record("slot1 %d", s->AddUninstallRegistryKey(ZELVAN_HKCU, "Software\\PluginKey"));
    Record("slot2 %d", s->AddUninstallRegistryValue(ZELVAN_HKCU, "Software\\PluginKey", "PluginValue"));
    Record("slot3 %d", s->AddSharedFile("C:\\plugin\\shared.dll"));
    Record("slot4 %d", s->BackupFile("C:\\plugin\\missing-backup.txt"));
    Record("slot5 %d", s->CreateUninstallDirectory("C:\\plugin\\made\\by\\plugin"));
    text = s->GetVariableText("<InstallDir>");
    Record("slot10 <InstallDir>=%s", text ? text : "(null)");
    Record("slot11 <PluginNumber>=%d", s->GetVariableNumber("<PluginNumber>"));
    Record("slot12 %d", s->SetVariableText("<PluginText2>", "set by the plug-in"));
    Record("slot13 %d", s->SetVariableNumber("<PluginNumber2>", 4242));
    text = s->GetVariableText("<PluginText2>");
    Record("slot10 <PluginText2>=%s", text ? text : "(null)");
    Record("slot11 <PluginNumber2>=%d", s->GetVariableNumber("<PluginNumber2>"));
}
#endif

ZELVAN_EXPORT int32_t ZELVAN_CALL AdvancedEntry(ZelvanPluginServices* services) {
    g_Services = services;
    Record("AdvancedEntry services=%p", (void*)services);
#ifndef TEST_FAULT
    UseEveryService(services);
#endif
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint0(void* window, void* dc) {
    Record("EntryPoint0 window=%p dc=%p", window, dc);
    CopyExtractedFiles();
    RunSwapTool();
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint1(void* window) {
    Record("EntryPoint1 window=%p", window);
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint1_5(void* window, uint32_t languageId) {
    Record("EntryPoint1_5 window=%p language=%u", window, languageId);
    return Answer();
}

#define WINDOW_HOOK(n)                                            \
    ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint##n(void* window) { \
        Record("EntryPoint" #n " window=%p", window);              \
        return Answer();                                          \
    }
WINDOW_HOOK(2)
WINDOW_HOOK(3)
WINDOW_HOOK(4)
WINDOW_HOOK(10)
WINDOW_HOOK(11)
WINDOW_HOOK(12)
WINDOW_HOOK(13)

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint5(void* window, const uint8_t* block) {
    Record("EntryPoint5 window=%p block=%p byte1=%u", window, (const void*)block, block ? block[1] : 999u);
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint6(void* window, char* name, char* company, char* spare) {
    Record("EntryPoint6 window=%p name=%s company=%s spare0=%d spare259=%d", window, name, company, spare[0],
           spare[ZELVAN_BUFFER_SIZE - 1]);
    lstrcpyA(name, "Plugin Name");
    lstrcpyA(company, "Plugin Company");
    lstrcpyA(spare, "not taken back");
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint7(void* window, char* folder) {
    Record("EntryPoint7 window=%p folder=%s", window, folder);
    lstrcpyA(folder, "C:\\Rewritten\\By Plugin");
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint8(void* window, char* group) {
    Record("EntryPoint8 window=%p group=%s", window, group);
    lstrcpyA(group, "Plugin Group");
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint9(void* window, uint32_t installType) {
    Record("EntryPoint9 window=%p type=%u", window, installType);
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPointCustom(void* window, uint32_t pageType) {
    Record("EntryPointCustom window=%p type=%u", window, pageType);
    return Answer();
}

ZELVAN_EXPORT int32_t ZELVAN_CALL SystemInformation(uint32_t a, uint32_t b, uint32_t c) {
    Record("SystemInformation %u %u %u", a, b, c);
    Answer();
    return (int32_t)(a + b + c);
}

#ifndef TEST_NO_ON_MESSAGE
ZELVAN_EXPORT int32_t ZELVAN_CALL OnMessage(void* window, uint32_t message, uint32_t wParam, uint32_t lParam,
                                            uint32_t pageId) {
    Record("OnMessage window=%p message=%u wParam=%u lParam=%u page=%u", window, message, wParam, lParam, pageId);
    Answer();
    return message == 0x111 ? 1 : 0;
}
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
