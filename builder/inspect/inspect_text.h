// Text forms shared by the parts of `zelvan-build inspect`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/byte_string.h"

// The bytes in double quotes: printable ASCII as it is, '"' and '\' escaped
// with a backslash, every other byte as \xHH.
std::string QuoteBytes(const ByteString& s);

// One named bit of a stored word.
struct BitName {
    uint32_t bit;
    const char* name;
};

// The set bits of `word` by name, joined by `separator`, in table order:
// "none" when the word is 0; a set bit the table does not name appears as
// "unused bit N" (N = 0 .. 31) after the named ones.
std::string BitNames(uint32_t word, const BitName* table, uint32_t count, const char* separator = ", ");

// The same names as a list (empty when the word is 0).
std::vector<std::string> BitList(uint32_t word, const BitName* table, uint32_t count);

// The registry roots in stored order, and the comparison operators by code.
extern const char* const kRootNames[4];
extern const char* const kOperators[8];

// The bits every part of `inspect` names (format/toc_bits.h,
// format/file_stream_layout.h), and the file attribute bits.
extern const BitName kConditionBits[];
extern const uint32_t kConditionBitCount;
extern const BitName kFileFlagBits[];
extern const uint32_t kFileFlagBitCount;
extern const BitName kAttributeBits[];
extern const uint32_t kAttributeBitCount;
extern const BitName kPackageKindBits[];
extern const uint32_t kPackageKindBitCount;
extern const BitName kUserInfoBits[];
extern const uint32_t kUserInfoBitCount;

// A stored text (Windows-1252) as UTF-8: bytes below 0x80 unchanged, 0x80 to
// 0x9F through the code page's table (its five undefined bytes become the C1
// controls of the same number), 0xA0 to 0xFF as U+00A0 to U+00FF.
std::string Cp1252ToUtf8(const ByteString& s);
