// Language sets in the builder: the shipped English and German sets, the
// [[languages]] sections of the project file, the directive check and the
// bytes the package stores (format/language_set.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

static const int kLanguageMessageCount = 200;

// The shipped sets, UTF-8, entry by entry (null or "" for an unused entry).
extern const char* const kEnglishMessages[kLanguageMessageCount];
extern const char* const kGermanMessages[kLanguageMessageCount];

struct ShippedLanguage {
    const char* key;   // the name a project uses: set = "english"
    const char* name;  // the name the language page lists
    uint32_t id;       // Windows LANGID
    const char* const* messages;
};
// The shipped set named `key`, or null.
const ShippedLanguage* FindShippedLanguage(const std::string& key);

struct LanguageSetSpec {
    std::string name;                   // ANSI
    uint32_t id = 0;
    std::vector<std::string> messages;  // kLanguageMessageCount entries, ANSI, escapes applied
};

// The directives that the runtime formats message `index` with, as the
// sequence of conversion letters ("ss" for two %s); several choices are
// separated by '|' ("s|d"). "" for a message that is shown as it is.
const char* ExpectedDirectives(int index);
// The letters of the directives in `text`, read as the runtime's Format
// reads them: '%' followed by d, h, b, c or s; every other '%' is a plain
// character. Always true.
bool DirectivesOf(const std::string& text, std::string& letters);
// Empty when message `index` keeps its directives, else the problem.
std::string CheckMessageDirectives(int index, const std::string& text);

// A message as one line of the stored text: TAB, CR and LF written as the
// escapes "<\t>", "<\r>", "<\n>".
std::string EscapeMessage(const std::string& text);
