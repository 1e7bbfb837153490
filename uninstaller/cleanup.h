// Removing the uninstaller's own file and folders, which cannot happen while
// it runs. A temporary copy of the uninstaller, the clean-up helper, waits
// for the uninstaller's process to end and then removes them; the copy
// itself goes when the helper ends (opened for deletion on close and
// inherited by the helper). Without a helper, the file and the folders are
// scheduled for deletion at the next restart.
#pragma once

#include <cstdint>

#include "uninstaller/removal.h"
#include "uninstaller/uninstall_rules.h"

// Starts the helper for `own`. With `leaveFile` ("/NOREMOVE") the helper
// does not delete the file but waits for the caller to delete it, then
// removes the empty folders. 1 helper started, 2 scheduled for the restart
// instead, 0 nothing to do, -1 neither possible.
int32_t StartCleanup(const OwnFile& own, bool leaveFile);
// The helper's work (switches from its command line). Returns its exit code.
int RunCleanupHelper(const UninstallSwitches& sw);
