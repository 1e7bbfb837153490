// Previous installations and updates: detecting an installed copy, removing
// it through its own uninstaller, and the version rules of update packages.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// --- start-up checks (previous_install_win.cpp) ---

// True to go on with the setup, false to end it (a message has been shown,
// or the user cancelled). Ordinary packages offer the removal of an installed
// copy; update packages check the installed version (CheckUpdateTarget).
bool CheckPreviousInstallation();
// Runs the installed uninstaller (or `path`): asks first unless silent, with
// "/SILENT /NOREMOVE" when silent; deletes its file on exit code 1. True to
// go on, false to end the setup (Cancel, No to re-installing, or the message
// queue reporting the end of the application).
bool RemovePreviousInstallation(bool silent, const char* path);
// Update packages: true when the installed version may be updated, or when
// no installation is found and the package falls back to a full
// installation (update bit and <IsUpdate> cleared); false after a message.
bool CheckUpdateTarget();
// 1 to go on; -20 when the destination must come from the registry, the
// value is missing and the package gives none (after a message).
int32_t ReadDestinationFromRegistry();

// --- version rules (previous_install.cpp, portable) ---

enum : int32_t {
    kVersionSupported = 1,
    kVersionAlreadyInstalled = 0,  // the installed version is the update's own
    kVersionNotSupported = -1,
};
// The range rule: installed I against the lowest supported F and the update
// version T, compared byte by byte as signed bytes over the shortest length.
int32_t CompareVersionRange(const ByteString& installed, const ByteString& lowest, const ByteString& target);
// The list rule: consumes `list` ("1.0|1.1|1.2") item by item until an item
// equals I; `display` receives the items walked, joined by ", " with " and "
// before the last one when the list had a "|".
int32_t MatchVersionList(ByteString& list, const ByteString& installed, const ByteString& target,
                         ByteString& display);

// The rules on the package's settings, with their messages (OK, no icon).
// CheckVersionList empties Toc.SupportedVersions.
bool CheckVersionRange(const ByteString& installed);
bool CheckVersionList(const ByteString& installed);

// A message text: the variable's text when it exists and asks for no more
// than `args` "%s" arguments (every '%' must begin "%s"), else `builtIn`.
const char* MessageFromVariable(const char* variable, const char* builtIn, int args);

extern const char* const kMsgAlreadyInstalled;
extern const char* const kMsgNotRemoved;
extern const char* const kMsgUpdateAlreadyInstalled;
extern const char* const kMsgUpdateAlreadyInstalledList;
extern const char* const kMsgCannotUpdateRange;
extern const char* const kMsgCannotUpdateList;
extern const char* const kMsgUpdateTargetMissing;
extern const char* const kMsgDirNotFound;
extern const char* const kMsgUninstallerNotFound;
extern const char* const kMsgUninstallerNotStarted;
