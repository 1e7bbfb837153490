// [launcher] inner = "FILE": the inner installer that a launcher package
// carries as one of its files (docs/launcher.md).
#pragma once

#include <string>
#include <vector>

#include "project/files.h"

// Where the launcher unpacks `inner`: "<ResourceDir>\installer\" and the
// file's name (the part after its last '/' or '\').
std::string LauncherInnerTarget(const std::string& inner);
// Appends the file entry of [launcher] inner to `out` when the project has
// one. False (with `error`) when `inner` is no text or names no file name.
bool AddLauncherInner(const std::string& projectPath, const toml::table& root, std::vector<FileSpec>& out,
                      std::string& error);
