// The bytes written for a registry value, built from the value's stored text.
//
// Every registry value of the package is stored as text; the registry phase
// converts it by the value's type just before RegSetValueEx. Portable: the
// same rules run in the host tests.
//
//   type                     stored text                  written bytes
//   1 REG_SZ, 2 EXPAND_SZ    the string                   the text and a NUL
//   4 REG_DWORD              decimal text                 ParseDecimal, 4 bytes LE
//   3 REG_BINARY             hex pairs, each followed     one byte per pair
//                            by one separator: 0A 1B FF
//   any other (MULTI_SZ)     strings separated by "<\0>"  each "<\0>" a NUL, a NUL
//                                                         when the text does not end
//                                                         in one, then one more NUL
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// The separator of REG_MULTI_SZ texts: the four characters < \ 0 >.
static const char kMultiSzSeparator[] = "<\\0>";

// REG_BINARY text to bytes. Positions 0,1 form the first pair, 2 is skipped
// whatever it holds, 3,4 the second pair, 5 skipped, and so on; the byte of a
// pair is added after its low digit, so a trailing single digit adds nothing.
// A character that is not a hexadecimal digit in a digit position discards
// the bytes collected so far and voids its own pair (no byte for that pair);
// collection goes on with the next pair. `out` is replaced.
void BinaryTextToBytes(const ByteString& text, ByteString& out);

// REG_MULTI_SZ text to bytes (see the table). `out` is replaced.
void MultiStringTextToBytes(const ByteString& text, ByteString& out);

// REG_DWORD text to its 4 little-endian bytes (ParseDecimal: "-1" gives
// FF FF FF FF, "abc" gives 0). `out` is replaced.
void DwordTextToBytes(const ByteString& text, ByteString& out);

// The bytes for `type` (the table above). `out` is replaced.
void RegistryValueBytes(uint32_t type, const ByteString& text, ByteString& out);
