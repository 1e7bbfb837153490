// Text forms shared by the parts of `zelvan-build inspect`.
#pragma once

#include <string>

#include "foundation/byte_string.h"

// The bytes in double quotes: printable ASCII as it is, '"' and '\' escaped
// with a backslash, every other byte as \xHH.
std::string QuoteBytes(const ByteString& s);
