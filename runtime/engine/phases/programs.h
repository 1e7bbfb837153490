// The end of a setup: pending replacements at the next restart, the finish
// actions (readme, program, second program), the restart itself, and the
// routine that runs an outside program behind a "please wait" window.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

// How a finish program text is started. The program file is the text
// between the first two double quotes when it starts with one, else the
// whole text; the working folder is the program file's text before its last
// backslash when that backslash lies after the second character, else empty;
// the command line is the text itself when it starts with a double quote,
// else the text in double quotes.
struct LaunchCommand {
    ByteString programFile;
    ByteString workingFolder;
    ByteString commandLine;
};
void ParseLaunchCommand(const ByteString& text, LaunchCommand& out);

// The pairs of a PendingReplacements buffer (target NUL temporary NUL ...),
// as paths in order: target, temporary, target, ... A last path without its
// NUL still counts; a trailing unpaired target is dropped.
void SplitPendingPairs(const ByteString& pending, PtrArray& paths);  // owned ByteString*

// Schedules every pair of g_Setup.PendingReplacements to replace its target
// at the next restart and empties the buffer. On NT: MoveFileEx with
// delay-until-reboot and replace-existing. On the Windows 95 family, and
// where MoveFileEx fails: WININIT.INI in the Windows folder, section
// "Rename", short target path = short temporary path (a short path that
// cannot be found is written empty). Returns the number of pairs written to
// WININIT.INI.
int32_t RegisterPendingReplacements();

// The finish actions, in this order: open the readme (FinishReadme, shell
// "open", its folder as working folder), launch the program (FinishProgram,
// ParseLaunchCommand), run the second program ("\"%s\"" of SecondProgram,
// no working folder). Each text gets the three passes. Nothing is reported.
void FinishActions(bool launchProgram, bool openReadme, bool runSecondProgram);

// The start-up's shutdown clean-up, run by RestartComputer before it asks
// for the restart (null: none).
void SetShutdownCleanup(void (*cleanup)());

// Enables the shutdown privilege, runs the shutdown clean-up, asks for a
// restart (ExitWindowsEx with EWX_REBOOT) and ends the process with the
// success exit code (ExitCodeFor(true): 1, or 0 with /REVERT), whatever the
// system answered.
[[noreturn]] void RestartComputer();

// Runs `commandLine` (in `workingFolder` when not null or empty) and returns
// when it has ended, keeping the windows alive. While it runs, the "please
// wait" dialog (resource 18; text "<__Internal_WaitExternal__>" or message
// 163; title WindowTitle) is shown and the owner window is disabled. A
// program that does not start returns at once. True when it started.
bool RunAndWait(const char* commandLine, const char* workingFolder);

enum : int { kMsgWaitExternal = 163 };
extern const char* const kWaitExternalFallback;

// The end of a silent setup outside launcher mode: RegisterPendingReplacements,
// then RestartComputer (which does not return) when option bit 0x2 is set,
// else FinishActions with (bits 0x8 and 0x4000 both set, bits 0x4 and 0x8000
// both set, bit 0x8000000 set).
void FinishSilentSetup();

// What a silent setup's end runs, from the option word: the program when
// bits 0x8 (launch) and 0x4000 (launch ticked) are both set, the readme when
// 0x4 and 0x8000 are, the second program when 0x8000000 is.
struct SilentFinish {
    bool launchProgram, openReadme, runSecondProgram;
};
SilentFinish SilentFinishChoices(uint32_t options);
