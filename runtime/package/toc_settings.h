// The settings block of the table of contents as one table: position, name,
// stored kind and the field that receives the value. The reader walks it to
// read, the builder to write and `inspect` to print, so the three agree on
// the stored order by construction.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "package/toc.h"

enum SettingKind : uint8_t {
    kSettingText,  // NUL-terminated text into *text
    kSettingWord,  // u32 into *word
    kSettingFlag,  // u32 that, when non-zero, sets `bit` in *word
};

struct SettingField {
    uint8_t number;    // stored position, 1 .. kSettingCount
    const char* name;  // the setting's name (a bit's owner and value for flags)
    SettingKind kind;
    ByteString* text;
    uint32_t* word;
    uint32_t bit;
    bool unused;       // stored and kept, with no behaviour (`inspect` shows it only when set)
};

static const uint32_t kSettingCount = 104;

// The settings that live outside Toc (in g_Setup at run time; the builder
// points them at its own fields).
struct SettingHomes {
    ByteString* WindowTitle;      // 9
    ByteString* InstallDir;       // 3
    ByteString* ProgramGroup;     // 8
    ByteString* UninstallerName;  // 23
    uint32_t* Options;            // 4, 68-84, 86-94, 101
};
struct SetupState;
SettingHomes SettingHomesOf(SetupState& s);

// Fills `out` with the settings of `toc` and `homes` in stored order.
// Returns kSettingCount.
uint32_t GetSettingFields(Toc& toc, const SettingHomes& homes, SettingField out[kSettingCount]);

// Reads every setting in stored order (flags only ever set bits).
struct TocCursor;
void ReadSettings(TocCursor& c, Toc& toc, const SettingHomes& homes);
