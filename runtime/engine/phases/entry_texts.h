// The small text rules of the INI and shortcut phases. Portable: the host
// tests run them as tables.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// An INI line "key=value" split at its first "=": Path=C:\App=1 gives the key
// Path and the value C:\App=1. False (key and value untouched) when the line
// holds no "=".
bool SplitIniLine(const ByteString& line, ByteString& key, ByteString& value);

// A shortcut's icon location "path,digit" split into the icon path and index.
// With a comma: the path is the text before the last comma, the index the
// decimal value of the one character after it (",3" gives 3, ",12" gives 1,
// a trailing comma or a non-digit gives 0). Without a comma: the whole text
// is the path, and the index is its first character's value when that is a
// digit, else 0. An empty location gives an empty path and index 0.
void SplitIconLocation(const ByteString& location, ByteString& iconPath, int32_t& iconIndex);

// The folder of a shortcut file: the text before its last backslash. False
// (folder emptied) when there is no backslash or it is the first character.
bool LinkFolder(const ByteString& linkPath, ByteString& folder);
