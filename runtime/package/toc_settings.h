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
};

static const uint32_t kSettingCount = 104;

// Fills `out` with the settings of `toc` in stored order; setting 9 (the
// window title) goes to `windowTitle`. Returns kSettingCount.
uint32_t GetSettingFields(Toc& toc, ByteString& windowTitle, SettingField out[kSettingCount]);

// Reads every setting in stored order (flags only ever set bits).
struct TocCursor;
void ReadSettings(TocCursor& c, Toc& toc, ByteString& windowTitle);
