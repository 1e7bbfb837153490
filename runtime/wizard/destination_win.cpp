/*
 * Connects the destination rules to the real drives, the setup state and the message box. Both
 * entry points run the same check against the required space in g_Setup; only ValidateDestination
 * records the measured space, hands back the folder and tells the user about a failure.
 */
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "wizard/destination.h"

namespace {

DriveKind SystemDriveKind(const char* root) {
    switch (GetDriveTypeA(root)) {
        case DRIVE_NO_ROOT_DIR: return kDriveMissing;
        case DRIVE_REMOVABLE:
        case DRIVE_FIXED:
        case DRIVE_REMOTE: return kDriveUsable;
        default: return kDriveUnsuitable;  // undetermined, CD-ROM, RAM disk
    }
}

uint64_t SystemFreeSpace(const char* root) { return GetDiskSpace(root, kSpaceFreeForCaller); }

// Indexed by message number minus 76, so the order must match the numbers CheckDestination
// returns: 82 picks entry 6.
const char* const kFallbacks[] = {
    "Please enter a destination folder.",                                   // 76
    "The destination folder must be a full path with a drive letter.",     // 77
    "The drive of the destination folder does not exist.",                 // 78
    "The destination folder must be on a local hard disk, a removable disk or a network drive.",  // 79
    "The destination folder contains two backslashes in a row.",          // 80
    "The destination folder contains a character that is not allowed in a folder name.",  // 81
    "There is not enough free space on drive %s.",                         // 82
};

}  // namespace

bool ValidateDestination(WindowHandle owner, const ByteString& text, ByteString& folder) {
    SetupState& s = g_Setup;
    const DestinationQueries q = {SystemDriveKind, SystemFreeSpace};
    DestinationCheck c = CheckDestination(text, s.RequiredSpaceTotal, q);
    // A network path or an earlier failure measures nothing and leaves the previous figure in
    // place.
    if (c.measured) s.DestinationFreeSpace = c.freeSpace;
    if (c.message == 0) {
        folder = DestinationFolder(text);
        return true;
    }
    const char* base = s.Message(c.message, kFallbacks[c.message - 76]);
    ByteString shown;
    // Only message 82 takes an argument; the others are copied as they are, so a percent sign in
    // them is not read as a format.
    if (c.message == 82) shown.Format(base, c.root);
    else shown.Assign(base);
    ShowMessage(owner, shown.CStr(), nullptr, kMbOk);
    return false;
}

bool DestinationAcceptable(const ByteString& text) {
    const DestinationQueries q = {SystemDriveKind, SystemFreeSpace};
    return CheckDestination(text, g_Setup.RequiredSpaceTotal, q).message == 0;
}
