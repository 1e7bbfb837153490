// What the registry, INI and shortcut phases use from subsystems that are
// still being written, declared in one place until their headers land.
#pragma once

#include "engine/conditions.h"  // EvaluateConditions
#include "package/records.h"

// File-system utilities: true when the whole path exists afterwards; each
// folder created is recorded in directoryList. Quiet: no message.
bool CreateDirectoryPath(const char* path, bool quiet);
