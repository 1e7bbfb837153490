// What the standard pages decide and write without windows: the language
// the language page preselects, the license or readme text a page shows,
// the program group a user typed, the summary's text, the labels and the
// question of the user-information page, and which finish options the
// finish page offers. The page classes (Windows side) put the results into
// their controls; the rules are tested on the host.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

// ---- language page ----

// The English name searched in the language sets' names for a primary
// language id (the low 10 bits of a language id), or null when the table
// has none: 0x07 "German", 0x08 "Greek", 0x09 "English", 0x0A "Spanish",
// 0x0B "Finnish", 0x0C "French", 0x0E "Hungarian", 0x10 "Italian",
// 0x13 "Dutch", 0x15 "Polish", 0x16 "Portuguese", 0x19 "Russian",
// 0x1A "Serbian", 0x1D "Swedish", 0x1F "Turkish", 0x22 "Ukrainian".
const char* PrimaryLanguageName(uint32_t primaryLanguage);

// A locale read from the registry: a hexadecimal text of at most 8 digits
// ("00000407"). Its primary language (low 10 bits), or 0 when the text is
// empty, longer than 8 digits or not hexadecimal.
uint32_t PrimaryLanguageFromLocaleText(const char* text);

// The set to preselect among `names` (ByteString*, package order): the last
// whose name contains the English name of `primaryLanguage`, case ignored;
// `defaultIndex` when none matches (or the language is not in the table).
int32_t PreselectLanguageSet(const PtrArray& names, uint32_t primaryLanguage, int32_t defaultIndex);

// ---- license and readme pages ----

enum : int32_t {
    kPageTextOk = 1,
    kPageTextNone = 0,        // no entry for the language (nor one for any language)
    kPageTextDamaged = -3,    // an entry runs past the table
};

// From a text table of `count` entries (u32 language id, u32 length, the
// bytes; big-endian), the text for `languageId`: the first entry of that id
// is taken at once; else the last entry of id 0 (any language).
int32_t SelectPageText(const ByteString& table, uint32_t count, uint32_t languageId, ByteString& out);

// ---- program-group page ----

enum : int32_t {
    kGroupOk = 0,
    kGroupBadCharacter = 87,  // one of | * / > < ? " :
    kGroupDoubleBackslash = 86,
};

// The group name typed in the page's edit, checked: an empty text is
// accepted as it is; else a bad character or a backslash right after
// another refuses it (the message number); else a leading backslash is
// removed and trailing backslashes and blanks are cut. kGroupOk with `out`.
int32_t CheckProgramGroup(const ByteString& text, ByteString& out);

// The edit's text for a group picked in the list: the item, then (unless
// the browsed folder is kept as it is) a backslash when the item is not
// empty and the product's default folder name.
ByteString GroupFromListItem(const ByteString& item, bool keepAsChosen, const ByteString& defaultFolder);

// ---- user-information page ----

// A field's label: the message followed by ":", or " *:" for a required
// field.
ByteString UserFieldLabel(const char* message, bool required);

// The confirmation question: `intro` (message 70), CR LF, then per shown
// field "\r\n<label>: <value>", then "\r\n\r\n" and `closing` (message 71).
struct UserField {
    bool Shown;
    const char* Label;  // the field's label message
    ByteString Value;
};
ByteString UserConfirmationText(const char* intro, const UserField* fields, int32_t count, const char* closing);

// ---- summary page ----

// What the summary says; every message is the language set's text.
struct SummaryFacts {
    const char* (*Message)(int32_t n);  // never null; "" when missing
    bool HasTypeOrComponentsPage = false;
    uint32_t InstallType = 2;           // 1 Minimal, 2 Typical, 4 Custom
    ByteString ComponentLines;          // StoreSelection's summary lines (depth tabs, label, CR LF)
    ByteString RequiredSpace;           // formatted as a size
    ByteString FreeSpace;
    ByteString InstallDir;
    bool HasShortcutsOrGroupPage = false;
    ByteString ProgramGroup;
    bool HasExtraInfo = false;          // the variable <SummaryExtraInfo> exists
    ByteString ExtraInfo;
};

// The summary text, in this order: message 103 and a line of 37 "="; the
// installation type (message 104, then 92 Minimal, 90 Typical, or 94
// Custom with message 105 and a tab before each component line) when the
// wizard has an installation-type or components page; the required (106)
// and free (107) space; the folder (108); the program group (109) when the
// package has shortcuts or a program-group page; <SummaryExtraInfo>.
ByteString BuildSummary(const SummaryFacts& facts);

// ---- finish page ----

// The finish options of the option word that the page reads.
enum : uint32_t {
    kFinishRestart = 1u << 1,
    kFinishReadme = 1u << 2,
    kFinishLaunch = 1u << 3,
    kFinishLaunchTicked = 1u << 14,
    kFinishReadmeTicked = 1u << 15,
    kFinishRestartMandatory = 1u << 20,
    kFinishSecondProgram = 1u << 27,
};

// The options after files were left to be replaced at the next restart:
// only the restart is offered (readme, launch and second program cleared,
// restart set). Unchanged when nothing is pending.
uint32_t FinishOptionsAfterPending(uint32_t options, bool replacementsPending);

// What the finish page shows. Controls: 11, 20, 21 the restart label and
// its two choices, 22 launch, 23 readme, 70 the second program.
struct FinishLayout {
    bool ShowRestart = false;        // 11, 20, 21
    bool RestartNowTicked = false;   // 20
    bool RestartLaterEnabled = true; // 21
    bool ShowLaunch = false, LaunchTicked = false;    // 22
    bool ShowReadme = false, ReadmeTicked = false;    // 23
    bool ShowSecond = false, SecondTicked = false;    // 70
    // Where 70 moves: 0 stays, 22 or 23 to that box's template position.
    uint32_t SecondMovesTo = 0;
};
FinishLayout LayOutFinishOptions(uint32_t options);
