// Byte layout of the language sets stored in the package.
//
// Header words 156 (number of sets), 160 (the set loaded at start-up) and
// 164 (file offset of the first set) address them. The sets lie one after
// another; every number is a big-endian u32:
//
//   +0        set size S   bytes of this set after this word
//   +4        name length N
//   +8        name         N bytes, ANSI (the language page lists it)
//   +8+N      language id  Windows LANGID of the set
//   +12+N     text length M
//   +16+N     messages     M bytes: a twice-sealed block whose payload is the
//                          message text, CR LF between messages; message i is
//                          line i. "<\t>", "<\r>", "<\n>" stand for TAB, CR, LF.
//   +4+S      the next set
#pragma once

#include <cstdint>

namespace langset {

static const uint32_t kSizeWord = 0;
static const uint32_t kNameLength = 4;
static const uint32_t kName = 8;          // + N: language id, text length
static const uint32_t kFixedAfterName = 8;  // language id and text length
static const uint32_t kFixedWords = 16;   // the four words of a set without name and text
static const uint32_t kMessageCount = 200;

}  // namespace langset
