// Writing a language set (project/languages.h) as the package stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/languages.h"

// The stored set: size word, name, id, text length, twice-sealed text.
std::vector<uint8_t> WriteLanguageSet(const LanguageSetSpec& set);
// The message text of `set`: CR LF after every message up to the last
// non-empty one.
std::string LanguageSetText(const LanguageSetSpec& set);
