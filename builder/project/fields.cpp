/*
 * Turns the values of one parsed TOML table into checked C++ values and records the first error in
 * a Problem that the caller owns and the reader holds by reference. A read looks up its key,
 * returns the default when the key is absent, and otherwise checks type and limits before
 * converting. Failures go through Fail to Problem::At, which puts the source position in front. A
 * failed read still returns the default, so the caller must test the Problem before using the
 * results. Texts pass through ToAnsi, while Choice and Code compare names with the UTF-8 text as
 * parsed.
 */
#include "project/fields.h"

#include <cctype>

void Problem::At(const toml::source_region& where, const std::string& what) {
    if (!message.empty()) return;
    message = where.begin.line ? Where(file, where) + what : file + ": " + what;
}

bool Fields::Check(const std::vector<KeySpec>& keys) {
    if (!problem.ok()) return false;
    std::string error;
    if (!CheckKeys(problem.file, table, section.c_str(), keys, error)) {
        problem.message = error;
        return false;
    }
    return true;
}

void Fields::Fail(const char* key, const std::string& what) {
    // With a null key, or one the table lacks, there is no node to point at, and the position of
    // the table is used; the text still names a non-null key.
    const toml::node* n = key ? table.get(key) : nullptr;
    std::string text = section + (key ? std::string(" ") + key : std::string()) + ": " + what;
    problem.At(n ? n->source() : table.source(), text);
}

namespace {

// Unicode code points of Windows-1252 bytes 0x80 .. 0x9F (0 = no character).
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Windows-1252 equals Unicode below 0x80 and from 0xA0 to 0xFF, so only the 32 bytes between need
// the table: U+2019 sits at index 18 and gives 0x92. The result is -1 when no byte exists.
int AnsiByte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return (int)cp;
    for (int i = 0; i < 32; i++)
        if (kCp1252High[i] && kCp1252High[i] == cp) return 0x80 + i;
    return -1;
}

}  // namespace

bool ToAnsi(const std::string& s, std::string& out, size_t& bad) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        size_t n;
        // The lead byte gives the length and the top bits, and each further byte adds six: E2 82
        // AC goes 0x2, 0x82, 0x20AC, which becomes byte 0x80.
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else { cp = c & 0x07; n = 4; }
        if (i + n > s.size()) { bad = i; return false; }
        for (size_t k = 1; k < n; k++) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        int b = AnsiByte(cp);
        // AnsiByte gives 0 only for U+0000, so one test refuses both NULs and characters without a
        // byte. The offset counts bytes of the UTF-8 input, not characters.
        if (b <= 0) { bad = i; return false; }
        out.push_back((char)b);
        i += n;
    }
    return true;
}

bool NodeText(Problem& p, const toml::node& n, const std::string& what, std::string& out) {
    if (const auto* i = n.as_integer()) {
        out = std::to_string(i->get());
        return true;
    }
    const auto* s = n.as_string();
    if (!s) {
        p.At(n, what + " must be a string");
        return false;
    }
    size_t bad = 0;
    if (!ToAnsi(s->get(), out, bad)) {
        p.At(n, what + ": character at byte " + std::to_string(bad) +
                    " is a NUL or has no Windows-1252 form");
        return false;
    }
    return true;
}

std::string NameList(const std::vector<NamedValue>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); i++) {
        if (i) s += (i + 1 == names.size()) ? " or " : ", ";
        s += std::string("\"") + names[i].name + "\"";
    }
    return s;
}

std::string Fields::Text(const char* key, const std::string& def) {
    const toml::node* n = table.get(key);
    if (!n || !problem.ok()) return def;
    std::string out;
    // NodeText would accept an integer and write it in decimal, so the type is tested before the
    // call.
    if (!n->is_string()) {
        Fail(key, "must be a string");
        return def;
    }
    return NodeText(problem, *n, section + " " + key, out) ? out : def;
}

bool Fields::Bool(const char* key, bool def) {
    const toml::node* n = table.get(key);
    if (!n) return def;
    if (!n->is_boolean()) {
        Fail(key, "must be true or false");
        return def;
    }
    return n->as_boolean()->get();
}

uint32_t Fields::Number(const char* key, int64_t min, int64_t max, int64_t def) {
    const toml::node* n = table.get(key);
    if (!n) return (uint32_t)def;
    if (!n->is_integer()) {
        Fail(key, "must be an integer");
        return (uint32_t)def;
    }
    int64_t v = n->as_integer()->get();
    // The comparison is made in 64 bits, before the cast, so a value too large for 32 bits is
    // refused rather than wrapped, provided the caller's limits fit.
    if (v < min || v > max) {
        Fail(key, "is " + std::to_string(v) + ", outside " + std::to_string(min) + " .. " +
                      std::to_string(max));
        return (uint32_t)def;
    }
    return (uint32_t)v;
}

uint32_t Fields::Choice(const char* key, const std::vector<NamedValue>& names, uint32_t def) {
    const toml::node* n = table.get(key);
    if (!n) return def;
    const auto* s = n->as_string();
    if (s)
        for (const NamedValue& v : names)
            if (s->get() == v.name) return v.value;
    Fail(key, "must be one of " + NameList(names));
    return def;
}

uint32_t Fields::Code(const char* key, const std::vector<NamedValue>& names, int64_t max, uint32_t def) {
    const toml::node* n = table.get(key);
    if (!n || !problem.ok()) return def;
    // An integer outside the range falls through to the error at the end, which quotes it.
    if (const auto* i = n->as_integer())
        if (i->get() >= 0 && i->get() <= max) return (uint32_t)i->get();
    if (const auto* s = n->as_string())
        for (const NamedValue& v : names)
            if (s->get() == v.name) return v.value;
    std::string list;
    for (const NamedValue& v : names) list += std::string(list.empty() ? "" : ", ") + v.name;
    std::string given = n->is_string() ? "\"" + n->as_string()->get() + "\"" :
                        n->is_integer() ? std::to_string(n->as_integer()->get()) : std::string("this value");
    Fail(key, given + " is not one of: " + list + " or a number 0 .. " + std::to_string(max));
    return def;
}

uint32_t Fields::Colour(const char* key, uint32_t def) {
    const toml::node* n = table.get(key);
    if (!n) return def;
    const auto* s = n->as_string();
    bool good = s && s->get().size() == 7 && s->get()[0] == '#';
    // Each digit is tested first because std::stoul would stop quietly at a bad one, or throw if
    // it found none.
    for (size_t i = 1; good && i < 7; i++) good = std::isxdigit((unsigned char)s->get()[i]) != 0;
    if (!good) {
        Fail(key, "must be a colour \"#RRGGBB\"");
        return def;
    }
    uint32_t rgb = (uint32_t)std::stoul(s->get().substr(1), nullptr, 16);
    // Swaps red and blue: "#112233" parses as 0x112233 and is returned as 0x332211.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
