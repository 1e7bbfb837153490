// The destination rules of the destination page, also used for "/D=PATH".
//
// CheckDestination tests a typed folder in this order: empty (message 76);
// a path that starts with two backslashes is a network path (no drive, type
// or space test, characters tested from index 2); otherwise "X:\" (77), the
// drive root's type: missing (78), removable, fixed or network pass, any
// other (79); the characters | * / > < ? " and a colon anywhere but index 1
// (81), a backslash right after another after the start (80); the free
// space of the drive root against the required space (82, with the root).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/errors.h"

enum DriveKind : int32_t { kDriveMissing = 0, kDriveUsable = 1, kDriveUnsuitable = 2 };

// The system's answers the rules need (destination_win.cpp: GetDriveTypeA
// and GetDiskSpace; tests give their own).
struct DestinationQueries {
    DriveKind (*driveKind)(const char* root);  // "C:\"
    uint64_t (*freeSpace)(const char* root);
};

struct DestinationCheck {
    int32_t message = 0;     // 0: valid; else the message number 76..82
    char root[4] = {};       // the drive root tested ("C:\"), empty for a network path
    uint64_t freeSpace = 0;  // measured on the root (when it got that far)
    bool measured = false;
};

DestinationCheck CheckDestination(const ByteString& text, uint64_t requiredSpace, const DestinationQueries& q);

// The stored form of a valid folder: trailing backslashes and blanks cut,
// one backslash appended.
ByteString DestinationFolder(const ByteString& text);

// The page's ValidateDestination: CheckDestination with the system's
// answers and the required space; a failure shows its message (message 82
// formatted with the root) in a box owned by `owner` and returns false.
// True with `folder` set to the stored form; the free space measured is
// kept as the destination's.
bool ValidateDestination(WindowHandle owner, const ByteString& text, ByteString& folder);

// The same test without a message: whether `text` would pass
// ValidateDestination now (the destination page's Back keeps only such a
// folder, so that a refused one never becomes the installation folder).
bool DestinationAcceptable(const ByteString& text);
