// The check every installed file's target path passes, at build time in the
// builder and again in the setup's file phase, so that a package made by
// hand cannot do what the builder refuses. Portable; no Win32 calls.
//
// A target is written in the package as a template: a folder placeholder
// ("<InstallDir>", "<SystemDir>", a project variable), then a backslash and a
// relative path below it. Once expanded it must be an absolute drive path
// ("C:\..."), and it is used in its normal form: '/' read as '\', doubled
// backslashes and "." parts dropped, ".." parts applied.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

enum TargetPathResult : int32_t {
    kTargetOk = 1,
    kTargetNotAbsolute = -1,      // no "X:\" at the start: relative, UNC ("\\server"), device ("\\?\", "\\.\")
    kTargetStream = -2,           // a ':' after the drive (an alternate data stream)
    kTargetDeviceName = -3,       // a part named CON, PRN, AUX, NUL, COM1-9 or LPT1-9, with any extension
    kTargetBadCharacter = -4,     // < > " | ? * or a control character
    kTargetClimbs = -5,           // ".." above the start
    kTargetTooLong = -6,          // a part over 255 bytes, or the whole path over 259
    kTargetBadName = -7,          // an empty name, one ending in a dot or a blank, or dots alone beyond "." and ".."
    kTargetNoFolderStart = -8,    // the template does not start with "<Name>" and a separator
    kTargetFolderOnly = -9,       // nothing below the folder
};

// The longest path and the longest part a target may have (the NUL of
// MAX_PATH not counted).
static const uint32_t kTargetMaxPath = 259;
static const uint32_t kTargetMaxName = 255;

// True when `name` (length bytes, one path part) is a device name of the
// system: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 in any letter case,
// alone or before a dot (any extension), blanks before the dot ignored.
bool IsDeviceName(const char* name, uint32_t length);

// Checks the relative path `rest` (length bytes; parts separated by '\' or
// '/') that follows a folder and writes its normal form to `out` (parts
// joined by '\', no leading or trailing separator; empty when nothing is
// left). kTargetOk, or the first problem: kTargetClimbs when a ".." would
// leave the folder, kTargetStream, kTargetDeviceName, kTargetBadCharacter,
// kTargetTooLong, kTargetBadName.
int32_t NormaliseRelativePath(const char* rest, uint32_t length, ByteString& out);

// Checks a stored target template: "<Name>" (no '<' or '>' inside), then '\'
// or '/', then a relative path that NormaliseRelativePath accepts and that
// names something (kTargetFolderOnly when it is empty). `headLength` (may
// be null) receives the length of "<Name>". Placeholders further on are
// passed as plain characters here; the expanded path is checked again.
int32_t CheckTargetTemplate(const char* text, uint32_t length, uint32_t* headLength);

// Checks an expanded path and writes its normal form ("X:\a\b", the drive
// letter as written; "X:\" for the root alone) to `out`. kTargetOk, or
// kTargetNotAbsolute, the problems of NormaliseRelativePath, and
// kTargetTooLong for a normal form over kTargetMaxPath.
int32_t NormaliseInstallPath(const char* path, uint32_t length, ByteString& out);

// True when the normal path `path` lies strictly below the normal folder
// `folder` (letters compared without case).
bool IsBelowFolder(const ByteString& path, const ByteString& folder);

// A short English text for a result, for the builder's messages.
const char* TargetPathProblem(int32_t result);
