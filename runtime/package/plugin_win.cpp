// Loading the plug-in DLL and the guarded hook calls into it.
#include <windows.h>

#include <cstring>

#include "foundation/errors.h"
#include "foundation/seh_guard.h"
#include "foundation/state/setup_state.h"
#include "package/plugin.h"
#include "uninstall/uninstall_log.h"

// The order is fixed: LoadPlugin stores the address of name i in Exports[i], and the kExport
// constants index the same array. EntryPoint2 to EntryPoint12 must stay consecutive, since the
// hooks add an offset to kExportEntryPoint2; EntryPoint1_5 therefore has to stand outside that
// run.
const char* const kPluginExportNames[kPluginExportCount] = {
    "AdvancedEntry", "EntryPoint0",  "EntryPoint1",  "EntryPoint1_5",    "EntryPoint2",       "EntryPoint3",
    "EntryPoint4",   "EntryPoint5",  "EntryPoint6",  "EntryPoint7",      "EntryPoint8",       "EntryPoint9",
    "EntryPoint10",  "EntryPoint11", "EntryPoint12", "EntryPoint13",     "EntryPointCustom",  "SystemInformation",
    "OnMessage",
};

namespace {

PhaseRunner g_PhaseRunner = nullptr;
ClosingPageDestroyer g_ClosingPageDestroyer = nullptr;
LogMerger g_LogMerger = nullptr;

void MergeLog() {
    if (g_LogMerger) g_LogMerger();
    else MergeUninstallLog();
}

// One call into an export: up to five 32-bit arguments, __stdcall.
struct ExportCall {
    void* fn;
    int32_t argc;
    uintptr_t a[5];
};

// With __stdcall on 32-bit Windows the callee removes its arguments, so a call with the wrong
// number of them would leave the stack unbalanced. Hence one function type for each count.
typedef int32_t(__stdcall* Fn1)(uintptr_t);
typedef int32_t(__stdcall* Fn2)(uintptr_t, uintptr_t);
typedef int32_t(__stdcall* Fn3)(uintptr_t, uintptr_t, uintptr_t);
typedef int32_t(__stdcall* Fn4)(uintptr_t, uintptr_t, uintptr_t, uintptr_t);
typedef int32_t(__stdcall* Fn5)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);

int32_t InvokeExport(void* ctx) {
    const ExportCall& c = *(const ExportCall*)ctx;
    switch (c.argc) {
        case 1: return ((Fn1)c.fn)(c.a[0]);
        case 2: return ((Fn2)c.fn)(c.a[0], c.a[1]);
        case 3: return ((Fn3)c.fn)(c.a[0], c.a[1], c.a[2]);
        case 4: return ((Fn4)c.fn)(c.a[0], c.a[1], c.a[2], c.a[3]);
        case 5: return ((Fn5)c.fn)(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]);
    }
    return 1;
}

// Calls export `which` with `argc` arguments under the guard. Returns false
// when the export is missing; else true with *answer set (*faulted when a
// structured exception ended it; *answer is then 1).
bool CallExport(int32_t which, int32_t argc, const uintptr_t* args, int32_t* answer, bool* faulted = nullptr) {
    void* fn = g_Setup.Plugin.Exports[which];
    if (!fn) return false;
    // The arguments are copied into a fixed array of five, so argc must not exceed 5; unused
    // places stay 0.
    ExportCall c{fn, argc, {0, 0, 0, 0, 0}};
    for (int32_t i = 0; i < argc; i++) c.a[i] = args[i];
    int32_t result = 1;
    bool fault = CallGuarded(InvokeExport, &c, &result) == kGuardFaulted;
    *answer = fault ? 1 : result;
    if (faulted) *faulted = fault;
    return true;
}

uintptr_t MainWindowArg() { return (uintptr_t)g_Setup.Window; }

void DestroyClosingPage() {
    if (g_ClosingPageDestroyer) g_ClosingPageDestroyer();
}

int32_t RunPhase(int32_t event) { return g_PhaseRunner ? g_PhaseRunner(event) : 0; }

// The standard result of an answer (see plugin.h); ends the setup on an
// answer other than 1 or 2.
int32_t StandardResult(int32_t answer) {
    if (answer == ZELVAN_GO_ON) return 0;
    // Staying needs a page to stay on: with CurrentPageIndex at -1 the answer is treated like
    // going on and gives 0.
    if (answer == ZELVAN_STAY) return g_Setup.CurrentPageIndex != -1 ? 1 : 0;
    ExitSetup(1);
}

// Calls a wizard-event export and gives the standard result (-1 when the
// export is missing).
int32_t CallStandard(int32_t which, int32_t argc, const uintptr_t* args) {
    // Tested before the closing page goes, so without the export the page is left alone. The -1
    // also tells HookPage that its buffers were never handed out.
    if (!g_Setup.Plugin.Exports[which]) return -1;
    DestroyClosingPage();
    int32_t answer = 1;
    CallExport(which, argc, args, &answer);
    return StandardResult(answer);
}

// CallStandard, then the phase's work unless the page stays.
int32_t StandardHook(int32_t which, int32_t event, int32_t argc, const uintptr_t* args) {
    int32_t result = CallStandard(which, argc, args);
    // Both 0 (went on) and -1 (no export) run the phase, so its work does not depend on a plug-in
    // being there.
    if (result != 1) RunPhase(event);
    return result;
}

// A buffer of kHookBufferSize zero bytes holding `text` (cut to 259 bytes).
void FillBuffer(char* buffer, const ByteString& text) {
    // Clearing the whole buffer supplies the terminator and keeps old stack contents from the
    // plug-in. A text of 300 bytes gives 259 copied bytes and a zero in the last place.
    std::memset(buffer, 0, kHookBufferSize);
    uint32_t n = text.Length < kHookBufferSize - 1 ? text.Length : kHookBufferSize - 1;
    if (n) std::memcpy(buffer, text.Data, n);
}

// What the plug-in left in the buffer, up to its first NUL (at most 259
// bytes: the last byte is never read as text).
void TakeBuffer(ByteString& into, char* buffer) {
    // The plug-in may have filled the buffer to the end; without this zero Assign would read past
    // it.
    buffer[kHookBufferSize - 1] = 0;
    into.Assign(buffer);
}

// EntryPoint12 and EntryPoint13: the last hooks, merged into the log.
int32_t LastHook(int32_t which, int32_t event) {
    if (g_Setup.Plugin.Exports[which]) {
        DestroyClosingPage();
        uintptr_t args[1] = {MainWindowArg()};
        int32_t answer = 1;
        CallExport(which, 1, args, &answer);
        MergeLog();  // what the plug-in did there can be undone
        if (answer != ZELVAN_GO_ON) ExitSetup(1);
    }
    // With no runner RunPhase gives 0 and nothing is merged here; this merge happens only when the
    // phase reports a result above 0.
    if (RunPhase(event) > 0) MergeLog();
    return -1;
}

}  // namespace

// The former runner is returned so that a caller can put it back; a null runner makes RunPhase do
// nothing and give 0.
PhaseRunner SetPhaseRunner(PhaseRunner runner) {
    PhaseRunner old = g_PhaseRunner;
    g_PhaseRunner = runner;
    return old;
}

LogMerger SetLogMerger(LogMerger merger) {
    LogMerger old = g_LogMerger;
    g_LogMerger = merger;
    return old;
}

ClosingPageDestroyer SetClosingPageDestroyer(ClosingPageDestroyer destroyer) {
    ClosingPageDestroyer old = g_ClosingPageDestroyer;
    g_ClosingPageDestroyer = destroyer;
    return old;
}

int32_t LoadPlugin(const char* path) {
    PluginState& p = g_Setup.Plugin;
    p.Path.Assign(path);
    HMODULE module = LoadLibraryA(path);
    if (!module) return kPluginNotLoaded;
    p.Module = module;
    // GetProcAddress gives null for a name the DLL does not export, and that null is what the
    // hooks and CallExport test. A plug-in may thus offer any subset of the names.
    for (int32_t i = 0; i < kPluginExportCount; i++)
        p.Exports[i] = (void*)GetProcAddress(module, kPluginExportNames[i]);
    if (p.Exports[kExportOnMessage]) g_Setup.Toc.PackageKind |= kKindPluginOnMessage;
    return kPluginLoaded;
}

// The exports point into the DLL and are dead once it is freed; with them null the hooks behave as
// for a package without a plug-in. The null Module makes a repeated call free nothing.
void UnloadPlugin() {
    PluginState& p = g_Setup.Plugin;
    if (p.Module) FreeLibrary((HMODULE)p.Module);
    p.Module = nullptr;
    for (void*& e : p.Exports) e = nullptr;
}

// The plug-in receives the address of the table in g_Setup, so InitPluginServices has to run
// first, and slots filled later show up through the same pointer. The answer is dropped: neither
// it nor a fault ends the setup here.
void CallAdvancedEntry() {
    uintptr_t args[1] = {(uintptr_t)&g_Setup.Plugin.Services};
    int32_t answer;
    CallExport(kExportAdvancedEntry, 1, args, &answer);
}

int32_t HookEntryPoint0() {
    int32_t result = -1;
    if (g_Setup.Plugin.Exports[kExportEntryPoint0]) {
        uintptr_t args[2] = {MainWindowArg(), (uintptr_t)g_Setup.BackgroundDc};
        int32_t answer = 1;
        CallExport(kExportEntryPoint0, 2, args, &answer);
        // Here ZELVAN_STAY ends the setup as well, unlike in StandardResult.
        if (answer != ZELVAN_GO_ON) ExitSetup(1);
        result = 0;
    }
    RunPhase(0);
    return result;
}

int32_t HookEntryPoint1() {
    if (g_Setup.Plugin.Exports[kExportEntryPoint1]) {
        DestroyClosingPage();
        uintptr_t args[1] = {MainWindowArg()};
        int32_t answer = 1;
        CallExport(kExportEntryPoint1, 1, args, &answer);
        if (answer != ZELVAN_GO_ON) ExitSetup(1);
    }
    return -1;
}

// Page types 2 to 11 map to the export with the same number: type 4 gives kExportEntryPoint2 + 2,
// which is EntryPoint4. Type 1 uses EntryPoint1_5. Types 0 and 12 to 14 fall to HookCustom, which
// returns -1 for them without running a phase.
int32_t HookPage(uint32_t pageType) {
    SetupState& s = g_Setup;
    uintptr_t window = MainWindowArg();
    switch (pageType) {
        case 1: {
            uintptr_t args[2] = {window, s.LanguageId};
            return StandardHook(kExportEntryPoint1_5, 1, 2, args);
        }
        case 5: {
            uintptr_t args[2] = {window, (uintptr_t)s.SystemCheckResults};
            return StandardHook(kExportEntryPoint2 + 3, 5, 2, args);
        }
        case 6: {
            char name[kHookBufferSize], company[kHookBufferSize], spare[kHookBufferSize];
            FillBuffer(name, s.UserName);
            FillBuffer(company, s.UserCompany);
            // The third buffer goes out empty and is not read back.
            std::memset(spare, 0, sizeof(spare));
            uintptr_t args[4] = {window, (uintptr_t)name, (uintptr_t)company, (uintptr_t)spare};
            // The buffers are taken back before the phase's work runs, so
            // that the actions see what the plug-in wrote.
            int32_t r = CallStandard(kExportEntryPoint2 + 4, 4, args);
            // Without the export the stored names stay as they are; taking the buffers back anyway
            // would cut a name longer than 259 bytes.
            if (r != -1) {
                TakeBuffer(s.UserName, name);
                TakeBuffer(s.UserCompany, company);
            }
            if (r != 1) RunPhase(6);
            return r;
        }
        case 7:
        case 8: {
            ByteString& value = pageType == 7 ? s.InstallDir : s.ProgramGroup;
            char buffer[kHookBufferSize];
            FillBuffer(buffer, value);
            uintptr_t args[2] = {window, (uintptr_t)buffer};
            int32_t which = kExportEntryPoint2 + (int32_t)pageType - 2;
            int32_t r = CallStandard(which, 2, args);
            if (r != -1) TakeBuffer(value, buffer);
            if (r != 1) RunPhase((int32_t)pageType);
            return r;
        }
        case 9: {
            uintptr_t args[2] = {window, s.SelectedInstallType};
            return StandardHook(kExportEntryPoint2 + 7, 9, 2, args);
        }
        case 2:
        case 3:
        case 4:
        case 10:
        case 11: {
            uintptr_t args[1] = {window};
            return StandardHook(kExportEntryPoint2 + (int32_t)pageType - 2, (int32_t)pageType, 1, args);
        }
    }
    return HookCustom(pageType);
}

int32_t HookEntryPoint12() { return LastHook(kExportEntryPoint2 + 10, 12); }
int32_t HookEntryPoint13() { return LastHook(kExportEntryPoint13, 13); }

int32_t HookCustom(uint32_t pageType) {
    if (pageType < 15) return -1;
    uintptr_t args[2] = {MainWindowArg(), pageType};
    return StandardHook(kExportCustom, (int32_t)pageType, 2, args);
}

int32_t CallSystemInformation(uint32_t a, uint32_t b, uint32_t c) {
    uintptr_t args[3] = {a, b, c};
    int32_t answer = 0;
    if (!CallExport(kExportSystemInformation, 3, args, &answer)) return 0;
    return answer;
}

int32_t CallOnMessage(void* window, uint32_t message, uint32_t wParam, uint32_t lParam, uint32_t pageId) {
    uintptr_t args[5] = {(uintptr_t)window, message, wParam, lParam, pageId};
    int32_t answer = 0;
    bool faulted = false;
    // CallExport turns a fault into answer 1, which would pass for a real answer to the message;
    // the fault flag turns it back into 0.
    if (!CallExport(kExportOnMessage, 5, args, &answer, &faulted) || faulted) return 0;
    return answer;
}
