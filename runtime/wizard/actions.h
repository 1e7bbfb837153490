// The actions bound to wizard phases (the ActionRecord list of the table of
// contents): open a document or folder, run a program, show a message, ask
// a yes/no question or a line of text, set a variable, abort the setup.
//
// A phase is a number: 0 at start-up, a page type when a page is left (or
// re-entered going back), 12 when the progress page is left, 13 when the
// finish page is left and again when the wizard runs past its last page. A
// silent setup has the same phases in the same order: the install run calls
// the hooks of 1 to 10 before it installs and those of 11, 12 and 13 after.
// The hook wrappers (package/plugin.h) run a phase's actions, then its file
// operations, through the phase runner RunPhaseWork.
//
// The loop, the text preparation and the program command line are portable;
// what touches the system (the shell, the input box, the program runner, the
// exit path) is reached through ActionServices, so that tests give their own.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "foundation/state/records.h"

// Action types (ActionRecord::Type). 1, 2 and every type above 9 open like
// 0, without an owner window.
enum : uint32_t {
    kActionOpen = 0,
    kActionOpenUnowned = 1,  // as are 2 and every type above 9
    kActionExplore = 3,
    kActionMessage = 4,
    kActionAbort = 5,
    kActionRun = 6,
    kActionQuestion = 7,
    kActionInput = 8,
    kActionSetVariable = 9,
};
static const uint32_t kRepeatUnlimited = 0xFFFFFFFFu;
static const uint32_t kActionFinishFirst = 0x1u;  // Flags bit 0 (abort only): phase 13 first
static const uint32_t kFinishPhase = 13;

// What an action's texts look like when it runs: copies of the record's,
// expanded by the standard expansion (pass 1, 2, 3) except the texts that
// hold a variable name (Target of type 9, Folder of types 7 and 8), and for
// types 4 and 7 with "<\t>", "<\r>", "<\n>" in Target and Parameters
// replaced by TAB, CR, LF in that order (case significant).
struct ActionTexts {
    ByteString Target;
    ByteString Parameters;
    ByteString Folder;
};
void PrepareActionTexts(const ActionRecord& record, ActionTexts& out);

// Whether the action runs at `phase` before its condition is looked at:
// its Phase is `phase` and its Repeat is not 0.
bool ActionDue(const ActionRecord& record, uint32_t phase);
// After a run: Repeat decremented unless it is unlimited (or already 0).
void CountActionRun(ActionRecord& record);

// The start of a type-6 action: the command line "\"%s\" %s" of Target and
// Parameters with trailing blanks removed; the working folder is Folder,
// or, when Folder is empty, Target before its last backslash (empty when
// Target has none: no working folder).
struct ProgramStart {
    ByteString CommandLine;
    ByteString WorkingFolder;
};
void ComposeProgramStart(const ActionTexts& texts, ProgramStart& out);

// The shell verb of an opening type: "explore" for 3, else "open".
const char* ActionVerb(uint32_t type);

// The system side of the actions. The runtime's own is RuntimeActionServices
// (actions_win.cpp); every member is required.
struct ActionServices {
    // The shell performs `verb` on `target` with `parameters` (null: none)
    // in `folder` (null: none), shown normally, owned by `owner`. Failures
    // are not reported.
    void (*Shell)(void* owner, const char* verb, const char* target, const char* parameters, const char* folder);
    // The input box owned by `owner`: returns the ID that closed it (1 OK,
    // 2 Cancel or Escape, 0 when it was not shown); on 1 `answer` holds the
    // text entered.
    int32_t (*InputBox)(void* owner, const char* caption, const char* prompt, ByteString& answer);
    // The program runner: starts `commandLine` in `folder` (null: none) and
    // returns when it has ended. Failures are its own to report.
    bool (*RunProgram)(const char* commandLine, const char* folder);
    // Ends the setup through the exit path (ExitSetup(1), which rolls back).
    // Does not return in the runtime; a test's may, and the run then stops.
    void (*Abort)();
};
const ActionServices& RuntimeActionServices();

// The install run's progress state as the actions see it: the window that
// owns their shell calls and input box (g_Setup.ProgressWindow: the progress
// page once the install run has stored it there, none before), the action
// list and the services that perform the actions.
struct ProgressState {
    void*& Window;
    PtrArray& Actions;  // ActionRecord*, in package order
    const ActionServices& Services;
    bool Ended = false;  // an abort action ran (only a test's Abort returns)

    // Runs every action of `phase` in list order: an action runs when it is
    // due (ActionDue) and its conditions hold; its texts are prepared
    // (PrepareActionTexts) and it is performed:
    //   4 message box (OK), caption Parameters or the installer title;
    //   7 the same with Yes/No: the variable named by Folder becomes the
    //     number 1 for Yes, else 2 (silent: Yes);
    //   8 the input box (caption Parameters, prompt Target): on OK the
    //     variable named by Folder takes the text (silent: not shown, the
    //     variable stays as it was, as a Cancel would leave it);
    //   9 the variable named by Target takes the text Parameters;
    //   6 the program runner with ComposeProgramStart;
    //   0-3 and above 9: the shell verb (ActionVerb); every type other than
    //     0 first sets Window to none, and it stays none;
    //   5 when Flags bit 0 is set and `phase` is not 13, this action's
    //     Repeat becomes 0 and the actions of phase 13 run first; then the
    //     setup ends (Services.Abort). Nothing after it runs (Ended is set
    //     for a test's Abort that returns).
    // Then Repeat is counted down (CountActionRun). Returns 1.
    int32_t RunActions(uint32_t phase);
};

// The phase runner of the hook wrappers (SetPhaseRunner): the actions of
// `event` (RunActions over g_Setup.Toc.Actions with the runtime's services),
// then its file operations. Returns the number of file operations performed
// (RunFileOperations). A negative event runs nothing.
int32_t RunPhaseWork(int32_t event);
