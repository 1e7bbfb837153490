// The names a project file may write instead of the numeric codes of the
// package: overwrite modes, removal codes, wizard phases (the events of file
// operations are the same numbers). Each table maps a name to the code the
// runtime reads; Fields::Code takes either the name or the number.
#pragma once

#include <vector>

#include "project/fields.h"

// [[files]] overwrite, 0 .. 6 (docs/file-installation.md).
const std::vector<NamedValue>& OverwriteModeNames();
// [setup] default_overwrite_mode, 0 .. 15: the same without "default".
const std::vector<NamedValue>& DefaultOverwriteModeNames();
// removal of registry keys and values, 0 .. 4 (docs/uninstall-log.md).
const std::vector<NamedValue>& RemovalNames();
// [[action]] phase and [[file_operation]] event (docs/wizard-actions.md).
const std::vector<NamedValue>& PhaseNames();
