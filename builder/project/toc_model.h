// The builder's picture of the table of contents: what the project file
// asked for, already in the package's terms (ANSI texts, stored codes), so
// the writer only lays it out. The settings block uses the runtime's own Toc
// struct and settings table, which fixes the stored order in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package/toc.h"
#include "package/toc_settings.h"

struct ComparisonModel {
    std::string left;
    uint32_t op = 0;
    std::string right;
};

struct ConditionModel {
    uint32_t flags = 0;  // never 0 for a condition that is present
    std::vector<ComparisonModel> comparisons;
};
typedef std::optional<ConditionModel> MaybeCondition;

struct RegistryValueModel {
    std::string name;
    std::string data;
    uint32_t storedType = 2;  // 0 binary, 1 dword, 2 sz, 3 multi_sz, 4 expand_sz, else as is
    uint32_t removal = 0;
    MaybeCondition condition;
};

struct RegistryKeyModel {
    std::string name;
    uint32_t removal = 0;
    MaybeCondition condition;
    std::vector<RegistryValueModel> values;
    std::vector<RegistryKeyModel> subkeys;
};

// The record lists use the runtime's record templates (foundation/state/records.h)
// with the builder's text and condition types: the same fields, one schema.
struct ShortcutModel : ShortcutFields<std::string, MaybeCondition> {};

struct IniModel : IniFields<std::string, MaybeCondition> {};

struct TextEditModel : TextEditFields<std::string, MaybeCondition> {};

struct FileOperationModel : FileOperationFields<std::string, MaybeCondition> {};

struct VariableModel : VariableFields<std::string> {};  // source: constant (-1) unless set

// The project's default repeat is "unlimited".
struct ActionModel : ActionFields<std::string, MaybeCondition, 0xFFFFFFFFu> {};

struct PrerequisiteModel : PrerequisiteFields<std::string, MaybeCondition> {};

// The settings block: the runtime's Toc (settings only) and the settings
// that live in g_Setup at run time.
struct SettingsModel {
    Toc toc;
    ByteString windowTitle, installDir, programGroup, uninstallerName;
    uint32_t options = 0;
    SettingHomes Homes() { return SettingHomes{&windowTitle, &installDir, &programGroup, &uninstallerName, &options}; }
};

struct TocModel {
    RegistryKeyModel trees[4];  // HKCR, HKCU, HKLM, HKU
    std::vector<ShortcutModel> shortcuts;
    std::vector<IniModel> iniEntries;
    std::vector<TextEditModel> textEdits;
    std::vector<FileOperationModel> fileOperations;
    std::vector<VariableModel> variables;
    std::vector<ActionModel> actions;
    std::vector<PrerequisiteModel> prerequisites;
    std::shared_ptr<SettingsModel> settings = std::make_shared<SettingsModel>();
};
