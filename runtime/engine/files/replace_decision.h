// The replace decision of the file phase: may an existing target be
// replaced by the entry being installed?
//
// Kept over plain inputs (no file system, no message box) so that every rule
// is checked as a table on the host. The Windows side (install_files_win.cpp)
// reads the existing file's time, version and translation, calls
// PlanReplace, asks the question when the plan has one, and then carries out
// the outcome that ResolveReplace gives for the answer.
#pragma once

#include <cstdint>

// The questions the decision may ask. Each is a Yes/No box whose Yes keeps
// the existing file and whose No replaces it.
enum ReplaceQuestion : uint32_t {
    kAskNothing = 0,
    kAskShort = 1,       // message 113 with the path, message 114
    kAskShortNewer = 2,  // the short question with message 119 between the two
    kAskVersion = 3,     // the version question (comparison text, description, version)
    kAskLanguage = 4,    // the language question (both language names)
};

struct ReplaceInputs {
    bool versioned = false;       // the entry's Versioned attribute flag
    uint32_t mode = 0;            // the entry's OverwriteMode (bits 12-15 of fileFlags)
    uint32_t defaultMode = 0;     // the package's DefaultOverwriteMode
    uint64_t existingTime = 0;    // the existing file's last-write FILETIME (0 when unreadable)
    uint64_t entryTime = 0;       // the entry's lastWriteTime
    uint32_t entryVersionMS = 0;  // the entry's version
    uint32_t entryVersionLS = 0;
    uint32_t existingVersionMS = 0;  // the existing file's version (0.0.0.0 when it has none)
    uint32_t existingVersionLS = 0;
    bool existingHasTranslation = false;  // the existing file has a translation table
    uint32_t existingTranslation = 0;     // its first language/code-page pair
    uint32_t entryTranslation = 0;        // the entry's translation
};

// What to do, before any question is answered.
struct ReplacePlan {
    ReplaceQuestion question = kAskNothing;
    bool replace = false;      // without a question: the decision
    bool deleteFirst = false;  // replace by deleting the existing file first (unversioned only)
    bool deleteOnNo = false;   // with a question: the No answer deletes first
    int32_t cmp = 0;           // versioned: -1 the entry is higher, 0 equal, 1 the existing one is higher
    uint32_t effectiveMode = 0;  // the mode the rules used
};

// The outcome once the question (if any) is answered.
struct ReplaceOutcome {
    bool replace = false;
    bool deleteFirst = false;  // clear read-only and delete the existing file (failure ignored)
    bool backup = false;       // versioned replace with BackupReplacedFiles: back up first
};

// Compares the entry's version with the existing one, major, minor, build,
// revision, unsigned 16 bits each: -1 the entry's is higher, 0 equal, 1 the
// existing one is higher.
int32_t CompareEntryVersion(uint32_t entryMS, uint32_t entryLS, uint32_t existingMS, uint32_t existingLS);

// The rules for an existing target. Pure; never asks.
ReplacePlan PlanReplace(const ReplaceInputs& in);

// The outcome of a plan for the box's answer (kIdYes keeps, anything else
// replaces; ignored when the plan asks nothing). `backupOption` is the
// package's BackupReplacedFiles option bit; only versioned replaces back up.
ReplaceOutcome ResolveReplace(const ReplaceInputs& in, const ReplacePlan& plan, int32_t answer,
                              bool backupOption);
