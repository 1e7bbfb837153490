// Dotted version numbers ("1.4.2_03", "v2.0.50727", "2.80.1022.3") and the
// decisions of the prerequisite step: is a listed component missing, given
// what was detected (docs/prerequisites.md).
//
// Versions compare number by number, never as bytes: "1.10" is above
// "1.4", "v4.0" above "v2.0".
#pragma once

#include <cstdint>

// Compares two versions: negative when a < b, 0 when equal, positive when
// a > b. A version is its decimal numbers in order; anything that is not a
// digit separates them (leading letters such as the "v" of a folder name
// are skipped); a missing number counts as 0, so "2.0" equals "2" and
// "2.0.0". Numbers past 999999999 are read as 999999999. Null reads as "".
int32_t CompareVersions(const char* a, const char* b);
// True when `text` holds at least one digit.
bool HasVersionNumber(const char* text);

// The component kinds of a prerequisite record.
enum : uint32_t { kPrereqDotNet = 1, kPrereqJava = 2, kPrereqHtmlHelp = 3, kPrereqDataAccess = 4, kPrereqDirectX = 5 };

// What the detection found. Texts are empty (not null) when nothing was
// found.
struct PrerequisiteFacts {
    const char* DotNet = "";      // the highest framework folder's version ("v2.0.50727")
    const char* Java = "";        // the registered runtime's version ("1.4.2")
    uint64_t HtmlHelp = 0;        // hhctrl.ocx's file version (0 without version information)
    const char* DataAccess = "";  // the "FullInstallVer" text
    uint32_t DirectX = 0;         // major in the low half, minor in the high half
};

// Whether the component `kind` with the required version text `required`
// is missing (or too old) by `facts`. Unknown kinds are present.
bool PrerequisiteMissing(uint32_t kind, const char* required, const PrerequisiteFacts& facts);

// Of a framework folder listing: keeps in `best` (capacity `capacity`,
// NUL-terminated) the highest version of the folder names seen so far.
// Call with each name of a folder that holds "system.dll"; names that begin
// with "." or hold no number are passed over.
void KeepHighestFramework(const char* folderName, char* best, uint32_t capacity);
