// The uninstaller program that every package carries (header words 168 and
// 172): one gzip member in the executable, which the setup expands at
// start-up and fills with the uninstall log.
#pragma once

#include <string>

#include "project/project.h"
#include "write/package_image.h"

// The uninstaller to embed by default: ZELVAN_UNINSTALLER, else
// zelvan-uninstall.exe beside the setup runtime. Empty when the project
// installs no uninstaller (`no_uninstaller`, option bit 17) or names another
// one with [resources] uninstaller (written with the resources).
std::string UninstallerProgramFor(const Project& project, const std::string& runtimePath);

// Appends the compressed uninstaller and sets header words 168 (stored
// size) and 172 (offset); leaves them 0 when the project has none, and
// (with a warning) when no uninstaller stands beside the runtime. False with
// `error` set when the program ZELVAN_UNINSTALLER names cannot be read or
// is empty.
bool AppendUninstaller(PackageWriter& w, const Project& project, const std::string& runtimePath,
                       std::string& error);
