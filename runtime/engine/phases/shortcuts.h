// Phase 7 of the install run: shortcuts (shell links), and the program
// group folder that they, the placeholders and the end of the run use.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

// Message numbers of the phase.
enum : int { kMsgShortcutStatus = 137, kMsgShortcutError = 138 };

// Creates every shortcut of the table of contents whose condition holds and
// whose target exists (a missing target is no failure). Folder placeholders
// are expanded here in all five texts. Each saved link is recorded in
// fileList, the folders made for it in directoryList. An empty placeholder
// stands at the uninstaller path during the phase so that links to the
// uninstaller can be made. True when no attempted shortcut failed.
bool CreateShortcuts();
// The same over any list of ShortcutEntry*.
bool CreateShortcutList(const PtrArray& entries);

// Phase 7 after its status line: CreateShortcuts; on failure shows message
// 138 and goes on. Always true (the run continues).
bool RunShortcutPhase();

// Saves a shell link at `linkPath` to `target`; the working folder, icon,
// description and arguments are set when not empty. COM is initialised and
// uninitialised around it. True when the link file was saved.
bool CreateShellLink(const char* target, const char* linkPath, const char* description,
                     const char* workingFolder, const char* iconPath, int32_t iconIndex,
                     const char* arguments);

// The program group folder with a trailing backslash: the all-users programs
// folder when the all-users option is set on an NT-family system, else the
// user's, in its short form where the system gives one, then <ShortcutDir>.
// The text lives in one object for the process, replaced on each call.
const ByteString& ProgramGroupFolder();
