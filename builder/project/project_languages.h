// Reading [[languages]] of the project file (project_languages.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "project/fields.h"
#include "project/languages.h"

// The top-level key this reader owns.
const std::vector<KeySpec>& LanguageTopLevelKeys();
// Fills `sets` and the start-up set's index; false with the problem set.
bool ReadLanguageSections(const toml::table& root, std::vector<LanguageSetSpec>& sets, uint32_t& start,
                          Problem& pr);
