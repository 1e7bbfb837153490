// Language sets: the shipped sets, the directive table and the check.
#include "project/languages.h"

#include <cstring>


namespace {

const ShippedLanguage kShipped[] = {
    {"english", "English", 0x0409, kEnglishMessages},
    {"german", "Deutsch", 0x0407, kGermanMessages},
};

struct Directives {
    int index;
    const char* letters;  // choices separated by '|'
};

// Every message that the runtime passes through Format, with the arguments
// it passes; the uninstaller replaces "%s" in its texts by the product name.
const Directives kDirectives[] = {
    {8, "s"},    {9, "s"},    {13, "ss"},  {52, "s"},    {56, "s"},    {57, "s"},   {59, "s"},
    {62, "s"},   {73, "s"},   {74, "s"},   {82, "s"},    {113, "s"},   {116, "ss"}, {120, "s"},
    {121, "s|d"}, {127, "s"}, {146, "s"},  {147, "|s"},  {154, "s"},   {164, "|s"}, {165, "|s"},
    {166, "|s"}, {167, "|s"}, {169, "|s"}, {175, "s"},   {178, "s"},   {179, "s"},
};

bool Choice(const char* choices, const std::string& letters) {
    const char* p = choices;
    for (;;) {
        const char* bar = std::strchr(p, '|');
        size_t n = bar ? (size_t)(bar - p) : std::strlen(p);
        if (letters.size() == n && letters.compare(0, n, p, n) == 0) return true;
        if (!bar) return false;
        p = bar + 1;
    }
}

std::string Describe(const char* choices) {
    std::string out;
    const char* p = choices;
    for (;;) {
        const char* bar = std::strchr(p, '|');
        std::string one(p, bar ? (size_t)(bar - p) : std::strlen(p));
        if (!out.empty()) out += " or ";
        if (one.empty()) {
            out += "none";
        } else {
            for (size_t i = 0; i < one.size(); i++) out += (i ? " %" : "%") + std::string(1, one[i]);
        }
        if (!bar) return out;
        p = bar + 1;
    }
}

}  // namespace

const ShippedLanguage* FindShippedLanguage(const std::string& key) {
    for (const ShippedLanguage& l : kShipped)
        if (key == l.key) return &l;
    return nullptr;
}

const char* ExpectedDirectives(int index) {
    for (const Directives& d : kDirectives)
        if (d.index == index) return d.letters;
    return "";
}

bool DirectivesOf(const std::string& text, std::string& letters) {
    // As the runtime's Format reads a text: '%' and one of d h b c s is a
    // directive, any other '%' is shown as it is (there is no "%%").
    letters.clear();
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (text[i] != '%' || !std::strchr("dhbcs", text[i + 1]) || text[i + 1] == 0) continue;
        letters += text[i + 1];
        i++;
    }
    return true;
}

std::string CheckMessageDirectives(int index, const std::string& text) {
    if (text.empty()) return "";  // an empty message: the runtime shows its own text or nothing
    const char* expected = ExpectedDirectives(index);
    std::string letters;
    DirectivesOf(text, letters);
    // %h, %b and %c take a number as %d does: only texts and numbers are
    // told apart.
    std::string kinds;
    for (char c : letters) kinds += c == 's' ? 's' : 'd';
    if (Choice(expected, kinds)) return "";
    return "message " + std::to_string(index) + " must have the directives " + Describe(expected) +
           " in this order (its text has " + (kinds.empty() ? std::string("none") : Describe(kinds.c_str())) + ")";
}

std::string EscapeMessage(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') out += "<\\t>";
        else if (c == '\r') out += "<\\r>";
        else if (c == '\n') out += "<\\n>";
        else out += c;
    }
    return out;
}
