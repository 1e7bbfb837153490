// The three placeholder passes: folders (1), installer values (2), the
// variable table (3). Each is a single pass: a value it inserts is never
// searched again by the same pass.
#include "foundation/state/setup_state.h"
#include "text/text_platform.h"
#include "text/variables.h"

uint32_t ReplaceAllNames(ByteString& text, const char* name, const ByteString& value) {
    if (!name || !name[0] || text.Find(name, 0, true) == kNotFound) return 0;
    ByteString copy(value);  // value may be text itself
    uint32_t nameLength = 0;
    while (name[nameLength]) nameLength++;
    uint32_t count = 0;
    uint32_t at = 0;
    for (;;) {
        uint32_t i = text.Find(name, at, true);
        if (i == kNotFound) return count;
        text.Erase(i, nameLength);
        if (copy.Length) text.Insert((const char*)copy.Data, i, copy.Length);
        at = i + copy.Length;
        count++;
    }
}

static bool HasPlaceholder(const ByteString& text) { return text.FindByte('<', 0) != kNotFound; }

static void RemoveOneTrailingBackslash(ByteString& s) {
    if (s.Length && s.Data[s.Length - 1] == '\\') s.Resize(s.Length - 1);
}

// ---------------------------------------------------------------- pass 1

struct FolderName {
    const char* name;
    ByteString SetupState::*value;
};
static const FolderName kPass1Names[] = {
    {"<ProgramsDir>", &SetupState::ProgramsDir},
    {"<ShortProgramsDir>", &SetupState::ShortProgramsDir},
    {"<StartUp>", &SetupState::StartUpDir},
    {"<ShortStartUp>", &SetupState::ShortStartUpDir},
    {"<Desktop>", &SetupState::DesktopDir},
    {"<ShortDesktop>", &SetupState::ShortDesktopDir},
    {"<FontDir>", &SetupState::FontDir},
    {"<StartMenu>", &SetupState::StartMenuDir},
    {"<ShortStartMenu>", &SetupState::ShortStartMenuDir},
    {"<ProgramFiles>", &SetupState::ProgramFilesDir},
    {"<ShortProgramFiles>", &SetupState::ShortProgramFilesDir},
    {"<CommonFiles>", &SetupState::CommonFilesDir},
    {"<ShortCommonFiles>", &SetupState::ShortCommonFilesDir},
    {"<WindowsDir>", &SetupState::WindowsDir},
    {"<ShortWindowsDir>", &SetupState::ShortWindowsDir},
    {"<SystemDir>", &SetupState::SystemDir},
    {"<ShortSystemDir>", &SetupState::ShortSystemDir},
    {"<TempDir>", &SetupState::TempDir},
    {"<ShortTempDir>", &SetupState::ShortTempDir},
    {"<SetupDir>", &SetupState::SourceFolder},  // only when not empty
    {"<SystemDrive>", &SetupState::SystemDrive},
    {"<Date>", &SetupState::DateText},
    {"<StartUpNt>", &SetupState::StartUpDirNt},
    {"<StartMenuNt>", &SetupState::StartMenuDirNt},
    {"<ProgramsDirNt>", &SetupState::ProgramsDirNt},
    {"<DesktopNt>", &SetupState::DesktopDirNt},
    {"<MyDocuments>", &SetupState::MyDocumentsDir},
};

void ExpandFolderPlaceholders(ByteString& text) {
    if (!HasPlaceholder(text)) return;
    for (const FolderName& f : kPass1Names) {
        const ByteString& value = g_Setup.*f.value;
        if (f.value == &SetupState::SourceFolder && value.Length == 0) continue;
        ReplaceAllNames(text, f.name, value);
    }
}

// ---------------------------------------------------------------- pass 2

// The shortcut folder: the user's Programs folder, or the all-users one when
// the all-users option is on and the system is of the NT family, in its short
// form when the system gives one, joined with the program group name.
static void ShortcutFolder(ByteString& out) {
    const ByteString& programs = (g_Setup.Options & kOptAllUsersStartMenu) && g_Setup.IsNT
                                     ? g_Setup.ProgramsDirNt
                                     : g_Setup.ProgramsDir;
    ByteString folder(programs);
    ByteString shortForm;
    if (ShortPathOf(folder.CStr(), shortForm)) folder.Assign(shortForm);
    if (!folder.Length || folder.Data[folder.Length - 1] != '\\') folder.AppendByte('\\');
    folder.Append(g_Setup.ProgramGroup);
    if (folder.Data[folder.Length - 1] != '\\') folder.AppendByte('\\');
    out.Assign(folder);
}

// Set while the uninstaller template is being expanded: the pass then leaves
// an inner <UninstallerName> in place instead of expanding without end.
static bool g_ExpandingUninstaller = false;

void ExpandInstallerPlaceholders(ByteString& text) {
    if (!HasPlaceholder(text)) return;
    ByteString d(g_Setup.InstallDir);
    RemoveOneTrailingBackslash(d);

    if (text.Find("<ShortcutDir>", 0, true) != kNotFound ||
        text.Find("<ShortShortcutDir>", 0, true) != kNotFound) {
        ByteString p;
        ShortcutFolder(p);
        RemoveOneTrailingBackslash(p);
        ByteString sp;
        if (!(PathExists(p.CStr()) && ShortPathOf(p.CStr(), sp))) sp.Assign(p);
        ReplaceAllNames(text, "<ShortShortcutDir>", sp);
        ReplaceAllNames(text, "<ShortcutDir>", p);
    }
    ReplaceAllNames(text, "<UserName>", g_Setup.UserName);
    ReplaceAllNames(text, "<UserCompany>", g_Setup.UserCompany);
    // The short form costs a folder lookup: only asked for when it is used.
    if (text.Find("<ShortInstallDir>", 0, true) != kNotFound) {
        ByteString s;
        ShortPathOf(d.CStr(), s);
        ReplaceAllNames(text, "<ShortInstallDir>", s);
    }
    ReplaceAllNames(text, "<InstallDir>", d);

    if (!g_ExpandingUninstaller && text.Find("<UninstallerName>", 0, true) != kNotFound) {
        g_ExpandingUninstaller = true;
        ExpandInstallerPlaceholders(g_Setup.UninstallerName);
        ExpandFolderPlaceholders(g_Setup.UninstallerName);
        ExpandVariables(g_Setup.UninstallerName);
        g_ExpandingUninstaller = false;
        ReplaceAllNames(text, "<UninstallerName>", g_Setup.UninstallerName);
    }
    ReplaceAllNames(text, "<ResourceDir>", g_Setup.TempFolder);
}

// ---------------------------------------------------------------- pass 3

void ExpandVariables(ByteString& text, int32_t limit) {
    PtrArray& table = g_Setup.Variables;
    if (table.Count == 0 || !HasPlaceholder(text)) return;
    // The count is read anew each turn: an evaluation may pump window
    // messages whose handlers append records.
    for (int32_t i = 0; i < table.Count && i < limit; i++) {
        Variable* v = (Variable*)table.At(i);
        if (!v || !v->name.Length) continue;
        const char* name = v->name.CStr();
        if (text.Find(name, 0, true) == kNotFound) continue;
        if (v->source != kSourceConstant) EvaluateVariable(i);
        v = (Variable*)table.At(i);
        ReplaceAllNames(text, v->name.CStr(), v->text);
    }
}

void ExpandStandard(ByteString& text) {
    ExpandFolderPlaceholders(text);
    ExpandInstallerPlaceholders(text);
    ExpandVariables(text);
}

void ReplaceControlEscapes(ByteString& text) {
    if (!HasPlaceholder(text)) return;
    ReplaceAllNames(text, "<\\t>", ByteString((uint8_t)9));
    ReplaceAllNames(text, "<\\r>", ByteString((uint8_t)13));
    ReplaceAllNames(text, "<\\n>", ByteString((uint8_t)10));
}

void ReplaceNewlineEscape(ByteString& text) {
    if (HasPlaceholder(text)) ReplaceAllNames(text, "<\\n>", ByteString((uint8_t)10));
}
