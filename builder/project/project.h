// The project file: a TOML description of one product's installer.
//
// LoadProject reads and checks the whole file before anything is built: an
// unknown key, a value of the wrong type or a value out of range is an error
// that names the file, the line and the problem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pe/build_options.h"
#include "project/languages.h"
#include "project/toc_model.h"
#include "project/files.h"
#include "project/resources.h"
#include "project/wizard.h"

struct ProductSettings {
    std::string name;
    std::string version;
    std::string publisher;
};

// The product's entry in the system's list of installed programs (Add or
// Remove Programs): [product] uninstall_entry, uninstall_key, uninstall_icon.
// Texts are package texts (placeholders expanded at installation).
struct UninstallEntrySettings {
    bool enabled = true;
    std::string key;  // the subkey under HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall"
    std::string displayName, displayVersion, publisher, icon;
};

struct PackageSettings {
    bool hasReserved = false;  // write a reserved block in the tail
    std::string reserved;      // its content (no effect on installation)
};

struct Project {
    std::string path;  // the project file as given
    std::string dir;   // its folder: relative sources are taken from here
    ProductSettings product;
    UninstallEntrySettings uninstallEntry;
    PackageSettings package;
    ExecutableSettings executable;  // [options] deployment_exit_codes
    TocModel toc;  // everything the table of contents carries
    std::vector<FileSpec> files;  // [[files]] (files_project.cpp)
    ResourcesModel resources;     // [resources] (resources_project.cpp)
    WizardModel wizard;           // [wizard] (wizard_project.cpp)
    FileDataOptions fileData;     // command line: level, compressor, volume size
    FileTimes fileTimes = FileTimes::Source;  // [options] file_times
    std::vector<LanguageSetSpec> languages;  // [[languages]] (project_languages.cpp)
    uint32_t startLanguage = 0;              // the set loaded at start-up
};

// Reads `path` into `out`. On failure returns false with `error` set to
// "FILE:LINE:COLUMN: problem" (or "FILE: problem" when no line applies).
bool LoadProject(const std::string& path, Project& out, std::string& error);
