// The [resources] section: the files a package carries for the setup's own
// use (format/resource_layout.h). For now the plug-in DLL and the
// uninstaller; the wizard's images, music and fonts join with the wizard.
#pragma once

#include <string>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

struct PackageWriter;

struct ResourceSpecs {
    std::string plugin;       // plug-in DLL, relative to the project folder (empty: none)
    std::string uninstaller;  // uninstaller program (empty: none)
};

// Reads [resources] of `root` (if any). Error format as LoadProject.
bool LoadResourceSpecs(const std::string& projectPath, const toml::table& root, ResourceSpecs& out,
                       std::string& error);
// Appends each given resource as one gzip member and sets its header words.
bool AppendResources(PackageWriter& w, const ResourceSpecs& specs, const std::string& projectDir, int level,
                     std::string& error);
