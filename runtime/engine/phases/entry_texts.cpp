// INI line and shortcut text rules.
#include "engine/phases/entry_texts.h"

static int32_t DigitValue(uint8_t c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

bool SplitIniLine(const ByteString& line, ByteString& key, ByteString& value) {
    uint32_t eq = line.FindByte('=', 0);
    if (eq == kNotFound) return false;
    key.AssignBytes(line.Data, eq);
    // For "a=b=c" eq is 1, leaving 5 - 1 - 1 = 3 bytes, "b=c"; "a=" leaves an empty value.
    value.AssignBytes(line.Data + eq + 1, line.Length - eq - 1);
    return true;
}

void SplitIconLocation(const ByteString& location, ByteString& iconPath, int32_t& iconIndex) {
    iconIndex = 0;
    iconPath.Clear();
    if (location.Length == 0) return;
    // Scanned backwards to one past the last comma, so 0 can mean that there is none.
    uint32_t comma = location.Length;
    while (comma > 0 && location.Data[comma - 1] != ',') comma--;
    if (comma == 0) {  // no comma
        iconPath.Assign(location);
        iconIndex = DigitValue(location.Data[0]);
        return;
    }
    comma--;  // index of the last comma
    // The bound check keeps a trailing comma from reading past the text; the index then stays 0.
    if (comma + 1 < location.Length) iconIndex = DigitValue(location.Data[comma + 1]);
    iconPath.AssignBytes(location.Data, comma);
}

bool LinkFolder(const ByteString& linkPath, ByteString& folder) {
    folder.Clear();
    uint32_t slash = linkPath.Length;
    while (slash > 0 && linkPath.Data[slash - 1] != '\\') slash--;
    // slash is one past the backslash: "C:\Menu\a.lnk" gives 8, and the folder is the first 7
    // bytes, "C:\Menu".
    if (slash <= 1) return false;  // none, or the first character
    folder.AssignBytes(linkPath.Data, slash - 1);
    return true;
}
