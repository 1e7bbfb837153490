// The variable table: lookup, the set and get operations, side effects.
#include <cstring>

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "text/bound_names.h"
#include "text/variables.h"

// Set/get names and the installer values they reach. In texts some of these
// are substituted under other names (passes 1 and 2).
static const BoundName kBoundNames[] = {
    {"<WindowsDir>", &SetupState::WindowsDir},
    {"<SystemDir>", &SetupState::SystemDir},
    {"<TempDir>", &SetupState::TempDir},
    {"<ProgramFiles>", &SetupState::ProgramFilesDir},
    {"<CommonFiles>", &SetupState::CommonFilesDir},
    {"<Programs>", &SetupState::ProgramsDir},
    {"<ProgramsNt>", &SetupState::ProgramsDirNt},
    {"<StartMenu>", &SetupState::StartMenuDir},
    {"<StartMenuNt>", &SetupState::StartMenuDirNt},
    {"<StartUp>", &SetupState::StartUpDir},
    {"<StartUpNt>", &SetupState::StartUpDirNt},
    {"<Desktop>", &SetupState::DesktopDir},
    {"<DesktopNt>", &SetupState::DesktopDirNt},
    {"<FontDir>", &SetupState::FontDir},
    {"<SetupDir>", &SetupState::SourceFolder},
    {"<SystemDrive>", &SetupState::SystemDrive},
    {"<Date>", &SetupState::DateText},
    {"<InstallDir>", &SetupState::InstallDir},
    {"<ShortcutDir>", &SetupState::ProgramGroup},
    {"<UserName>", &SetupState::UserName},
    {"<UserCompany>", &SetupState::UserCompany},
    {"<UninstallerName>", &SetupState::UninstallerName},
};

// Returns a pointer into g_Setup, not a copy: writing through it changes the installer's own
// state, and the caller must not delete it. Null for a null or unlisted name.
ByteString* BoundValue(const char* name) {
    if (!name) return nullptr;
    for (const BoundName& b : kBoundNames)
        if (std::strcmp(b.name, name) == 0) return &(g_Setup.*b.value);
    return nullptr;
}

static Variable* RecordAt(int32_t i) { return (Variable*)g_Setup.Variables.At(i); }

// Linear search in table order, so with duplicate names the first record wins. -1 for a null or
// unknown name.
int32_t FindVariable(const char* name) {
    if (!name) return -1;
    PtrArray& table = g_Setup.Variables;
    for (int32_t i = 0; i < table.Count; i++) {
        Variable* v = RecordAt(i);
        if (v && v->name.Equals(name, true)) return i;
    }
    return -1;
}

// Option-word bits switched by a variable's number (non-zero sets, zero clears).
struct OptionName {
    const char* name;
    // A mask within g_Setup.Options, not a bit index.
    uint32_t bit;
};
static const OptionName kOptionNames[] = {
    {"<UseAllUsersStartMenu>", kOptAllUsersStartMenu},
    {"<FinishedRestartComputer>", kOptRestartComputer},
    {"<FinishedOpenReadme>", kOptOpenReadme},
    {"<FinishedLaunchProgram>", kOptLaunchProgram},
};

// Both setters call this before looking the name up, so the option or install type changes whether
// or not the variable already exists. Other names have no effect here.
void ApplyVariableOption(const char* name, int32_t value) {
    if (!name) return;
    if (std::strcmp(name, "<IT_Type>") == 0) {
        // Another number, such as 3, leaves the selected type as it was, though the setters still
        // store it in the variable.
        if (value == 1 || value == 2 || value == 4) g_Setup.SelectedInstallType = (uint32_t)value;
        return;
    }
    for (const OptionName& o : kOptionNames) {
        if (std::strcmp(name, o.name) != 0) continue;
        if (value) g_Setup.Options |= o.bit;
        else g_Setup.Options &= ~o.bit;
        return;
    }
}

// Does not check for an existing name; callers that want one record per name call FindVariable
// first. The record starts as constant, so the getters return its values without evaluating it.
static Variable* NewRecord(const char* name) {
    Variable* v = new Variable();
    if (!v) FatalOutOfMemory();
    v->name.Assign(name);
    v->source = kSourceConstant;
    g_Setup.Variables.AllowDuplicates = 1;
    g_Setup.Variables.Insert(v, -1);
    return v;
}

int32_t SetVariableText(const char* name, const char* text) {
    if (!name) return 1;
    if (!text) text = "";
    int32_t number = ParseDecimal(text);
    ApplyVariableOption(name, number);
    int32_t i = FindVariable(name);
    if (i >= 0) {
        Variable* v = RecordAt(i);
        v->text.Assign(text);
        v->number = number;
        return 1;
    }
    if (ByteString* bound = BoundValue(name)) {
        bound->Assign(text);
        return 1;
    }
    Variable* v = NewRecord(name);
    v->kind = kKindText;
    v->defaultText.Assign(text);
    v->text.Assign(text);
    v->number = number;
    return 1;
}

// Adds a record without a lookup; if the name exists already, FindVariable keeps returning the
// earlier one. A given `text` is stored as it is and need not match the number.
Variable* AppendNumberVariable(const char* name, int32_t number, const char* text) {
    Variable* v = NewRecord(name);
    v->kind = kKindNumber;
    v->number = number;
    if (text) v->text.Assign(text);
    else v->text = FormatDecimal(number);
    return v;
}

// Bound installer values are not consulted here: a name missing from the table gets a number
// record.
int32_t SetVariableNumber(const char* name, int32_t value) {
    if (!name) return 1;
    ApplyVariableOption(name, value);
    int32_t i = FindVariable(name);
    if (i >= 0) {
        Variable* v = RecordAt(i);
        v->number = value;
        v->text = FormatDecimal(value);
        return 1;
    }
    AppendNumberVariable(name, value);
    return 1;
}

// The pointer refers to the stored text itself, so copy it if the variable may be set again before
// it is used. A table record hides a bound value of the same name; null means that neither exists.
const char* GetVariableText(const char* name) {
    int32_t i = FindVariable(name);
    if (i >= 0) {
        // The first read of a sourced variable does the real lookup and can show the busy dialog.
        // The record is fetched again by index afterwards.
        if (RecordAt(i)->source != kSourceConstant) EvaluateVariable(i);
        return RecordAt(i)->text.CStr();
    }
    if (ByteString* bound = BoundValue(name)) return bound->CStr();
    return nullptr;
}

// Looks only in the table. An unknown name gives -1, the same as a variable that holds -1.
int32_t GetVariableNumber(const char* name) {
    int32_t i = FindVariable(name);
    if (i < 0) return -1;
    if (RecordAt(i)->source != kSourceConstant) EvaluateVariable(i);
    return RecordAt(i)->number;
}

// Runs the folder pass alone, so installer and variable placeholders stay in the text for later
// passes. Sourced records keep their expanded fields for EvaluateVariable.
void PrepareVariableRecord(Variable* v) {
    if (!v) return;
    ExpandFolderPlaceholders(v->defaultText);
    ExpandFolderPlaceholders(v->sourceFile);
    ExpandFolderPlaceholders(v->sourceLocation);
    ExpandFolderPlaceholders(v->sourceKey);
    if (v->source != kSourceConstant) return;  // sourced: empty until first use
    v->text.Assign(v->defaultText);
    v->number = ParseDecimal(v->text);
    // Applies the same 1, 2 or 4 rule as ApplyVariableOption, which is not called here, so a
    // default text does not switch any option bit.
    if (v->name.Equals("<IT_Type>", true) &&
        (v->number == 1 || v->number == 2 || v->number == 4))
        g_Setup.SelectedInstallType = (uint32_t)v->number;
}

// Turns the record into a plain constant: with the source cleared, a later read returns this text
// instead of evaluating. Neither ApplyVariableOption nor BoundValue is involved, so option bits
// and installer values stay untouched. The kind is Number, yet the text is kept exactly as given.
void StoreControlVariable(const char* name, const char* text) {
    if (!name) return;
    if (!text) text = "";
    int32_t i = FindVariable(name);
    Variable* v = i >= 0 ? RecordAt(i) : NewRecord(name);
    v->kind = kKindNumber;
    v->source = kSourceConstant;
    v->sourceFile.Clear();
    v->sourceLocation.Clear();
    v->sourceKey.Clear();
    v->sourceFlags = 0;
    v->defaultText.Assign(text);
    v->text.Assign(text);
    v->number = ParseDecimal(text);
}
