// `zelvan-build inspect` on an uninstaller: the log it carries.
#pragma once

#include <cstdio>

// Results of InspectUninstallLog.
enum InspectLogResult { kNoLogHere = 0, kLogShown = 1, kLogDamaged = -1 };

// Prints the uninstall log at the end of `path`. kNoLogHere when the file
// carries no log (its size word does not fit, or the outer seal fails: a
// setup executable or any other file), kLogDamaged (message on standard
// error) when a log is there but does not read.
InspectLogResult InspectUninstallLog(const char* path, FILE* out);
