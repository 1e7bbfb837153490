// Language sets: the numbered messages of one language, loaded from the
// package into g_Setup.MessageTable (format/language_set.h has the layout).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Loads set number `index` (0 for the first) of g_Setup.ExePath into
// g_Setup.MessageTable. Sets g_Setup.LanguageId and "<LanguageID>" as soon as
// the id is read. True on success; false when a read or an unsealing fails
// (the message table is then unchanged, the language id already new).
bool LoadLanguageSet(uint32_t index);

// Stores the unsealed message text: line i becomes entry i, its variables
// substituted (ExpandVariables), then "<\t>", "<\r>", "<\n>" replaced.
// Lines after the 200th are ignored; entries past the last line keep their
// text. Returns the number of lines stored.
uint32_t StoreLanguageMessages(const ByteString& text);
