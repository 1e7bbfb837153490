// The package's plug-in DLL: loading it, the 14-slot service table handed to
// it, and the hook calls into its exports (sdk/include/zelvan_plugin.h is
// the vendor's side of the same interface).
//
// Every call into the DLL runs under the structured-exception guard
// (foundation/seh_guard.h): a fault inside an export counts as its answer 1.
// The standard hook result:
//
//   export missing        -1 (not called)
//   answer 1, or a fault   0  go on
//   answer 2               1 when a wizard page is current (CurrentPageIndex
//                            is not -1), else 0: stay on the page
//   any other answer       the setup ends through ExitSetup (no return)
//
// With a result of 0 or -1 the phase's work (the event actions and the file
// operations of the hook's event number) runs afterwards; with 1 it does not.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/state/plugin_state.h"

// Results of LoadPlugin.
enum : int32_t {
    kPluginLoaded = 1,
    kPluginNotLoaded = -8,  // LoadLibraryA failed
};

// Loads the DLL at `path` (a full path), remembers path and module, looks up
// the 19 exports and sets kKindPluginOnMessage in PackageKind when
// "OnMessage" is there. kPluginLoaded or kPluginNotLoaded.
int32_t LoadPlugin(const char* path);
// Frees the DLL and clears the module and the exports (the file stays).
void UnloadPlugin();

// ParseCommandLine: zeroes the table, then slots 0-5 (uninstall recording),
// 9 (the address of the option word) and 10-13 (variables).
void InitPluginServices();
// Slot 6: the text of PluginText (after its folder placeholders are
// expanded, when the package texts are prepared).
void StorePluginTextSlot();
// Slot 7 (the shared wizard bitmap) and slot 8 (silent), once the wizard
// image is loaded, before AdvancedEntry.
void StoreLateServiceSlots();

// ---------------------------------------------------------------- hooks
// The phase's work after a hook: runs the event actions and the file
// operations of `event` and returns how many file operations were
// performed. The wizard actions and file operations install theirs; until
// one is installed nothing runs (and 0 is returned).
typedef int32_t (*PhaseRunner)(int32_t event);
PhaseRunner SetPhaseRunner(PhaseRunner runner);  // returns the one replaced
// Destroys the page marked for destruction (the page engine installs it);
// called before every export that belongs to a wizard event.
typedef void (*ClosingPageDestroyer)();
ClosingPageDestroyer SetClosingPageDestroyer(ClosingPageDestroyer destroyer);
// Merges what was done so far into the installed uninstaller's log, after
// EntryPoint12 and EntryPoint13 and after their phase's work. Null (the
// default) is MergeUninstallLog; tests install their own. Returns the one replaced.
typedef bool (*LogMerger)();
LogMerger SetLogMerger(LogMerger merger);

// "AdvancedEntry" (address of the service table), answer ignored.
void CallAdvancedEntry();
// "EntryPoint0" (MainWindow, background DC): 1 goes on, else the setup ends;
// the phase-0 work runs in every case. -1 when missing, else 0.
int32_t HookEntryPoint0();
// "EntryPoint1" (MainWindow): 1 goes on, else the setup ends. Always -1; no
// phase work.
int32_t HookEntryPoint1();
// The hook of leaving (or re-entering) a page of `pageType` 1 to 11:
// EntryPoint1_5 (type 1, language id) or EntryPoint2 .. EntryPoint11 with
// their arguments (buffers for 6, 7, 8 taken back into the user name and
// company, InstallDir, ProgramGroup). Standard result, event = pageType.
int32_t HookPage(uint32_t pageType);
// "EntryPoint12" / "EntryPoint13" (MainWindow): 1 goes on, else the setup
// ends after the log merge; merged into the installed uninstaller's log
// right after the call, and again after the phase work when it performed a
// file operation. Always -1.
int32_t HookEntryPoint12();
int32_t HookEntryPoint13();
// "EntryPointCustom" (MainWindow, type): only for types 15 and above
// (else -1 and nothing runs). Standard result, event = pageType.
int32_t HookCustom(uint32_t pageType);
// "SystemInformation" (a, b, c): its answer; 0 when missing, 1 on a fault.
int32_t CallSystemInformation(uint32_t a, uint32_t b, uint32_t c);
// "OnMessage": its answer (non-zero: handled); 0 when missing or on a fault.
int32_t CallOnMessage(void* window, uint32_t message, uint32_t wParam, uint32_t lParam, uint32_t pageId);
