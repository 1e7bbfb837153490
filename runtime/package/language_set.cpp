/*
 * Steps through the language sets in the executable by their size words, then reads the chosen
 * set's id and sealed text and splits the text into the message table. The package header supplies
 * the offset of the first set, so it must be loaded before this runs.
 */
#include "package/language_set.h"

#include "format/language_set.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"

namespace {

// Reads one big-endian word of the executable at `offset`; false on a short read.
bool ReadWordAt(uint32_t offset, uint32_t& value) {
    ByteString w;
    if (w.LoadFileRange(g_Setup.ExePath.CStr(), offset, 4) != 1 || w.Length != 4) return false;
    value = w.ReadU32BE(0);
    return true;
}

struct Escape {
    const char* text;
    const char* byte;
};
const Escape kEscapes[] = {{"<\\t>", "\t"}, {"<\\r>", "\r"}, {"<\\n>", "\n"}};

}  // namespace

uint32_t StoreLanguageMessages(const ByteString& text) {
    int32_t cursor = 0;
    uint32_t i = 0;
    ByteString line;
    while (text.HasMore(cursor)) {
        text.ReadLine(&cursor, line);
        if (i >= langset::kMessageCount) continue;  // read on: lines past 200 are ignored
        ExpandVariables(line);
        // Runs after the variables are expanded, so an escape that arrives inside a variable's
        // value is converted too.
        for (const Escape& e : kEscapes) line.Replace(e.text, e.byte, 0, line.Length, true);
        g_Setup.MessageTable[i++] = line;
    }
    return i;
}

bool LoadLanguageSet(uint32_t index) {
    const ByteString& h = g_Setup.PackageHeader;
    uint32_t p = h.ReadU32BE(layout::hdr::kLanguageOffset);
    for (uint32_t k = 0; k < index; k++) {
        uint32_t size;
        if (!ReadWordAt(p + langset::kSizeWord, size)) return false;
        if (size > 0xFFFFFFFFu - 4 - p) return false;  // would wrap around the file
        // The stored size leaves out 4 bytes of the set: one at 1000 with size 50 puts the next at
        // 1054.
        p += 4 + size;
    }
    uint32_t nameLength;
    if (!ReadWordAt(p + langset::kNameLength, nameLength)) return false;
    if (nameLength > 0xFFFFFFFFu - langset::kFixedWords - p) return false;
    uint32_t q = p + langset::kName + nameLength;
    ByteString words;
    if (words.LoadFileRange(g_Setup.ExePath.CStr(), q, langset::kFixedAfterName) != 1 || words.Length != 8)
        return false;
    g_Setup.LanguageId = words.ReadU32BE(0);
    SetVariableText("<LanguageID>", FormatUnsigned(g_Setup.LanguageId).CStr());
    uint32_t textLength = words.ReadU32BE(4);
    if (textLength == 0) return false;  // no sealed block (and a count of 0 would read to the end)
    ByteString text;
    if (text.LoadFileRange(g_Setup.ExePath.CStr(), q + 8, textLength) != 1 || text.Length != textLength) return false;
    // The text is sealed twice, so the second call works on the result of the first. Both must
    // succeed before a message is stored.
    if (!text.Unseal() || !text.Unseal()) return false;
    StoreLanguageMessages(text);
    return true;
}
