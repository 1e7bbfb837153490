// Reading one TOML table of the project file field by field, with the
// checks the runtime needs: known keys, right types, ranges, names from a
// fixed list, texts the package can carry. The first problem is kept (with
// "FILE:LINE:COLUMN: ") and every later read just returns its default, so a
// section reader runs straight through and looks at ok() once at the end.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "project/schema.h"

struct NamedValue {
    const char* name;
    uint32_t value;
};

struct Problem {
    std::string file;
    std::string message;  // empty while there is none
    bool ok() const { return message.empty(); }
    // Keeps the first problem only.
    void At(const toml::source_region& where, const std::string& what);
    void At(const toml::node& node, const std::string& what) { At(node.source(), what); }
};

struct Fields {
    Problem& problem;
    const toml::table& table;
    std::string section;  // "[product]", "[[registry]] #2", ...

    Fields(Problem& p, const toml::table& t, std::string name) : problem(p), table(t), section(std::move(name)) {}

    // Checks every key of the table against `keys` (unknown keys, kinds).
    bool Check(const std::vector<KeySpec>& keys);
    bool Has(const char* key) const { return table.contains(key); }
    const toml::node* Node(const char* key) const { return table.get(key); }

    // A text for the package: UTF-8 in the project, Windows-1252 in the
    // package; a character outside that code page or a NUL is refused.
    std::string Text(const char* key, const std::string& def = "");
    bool Bool(const char* key, bool def = false);
    // An integer in [min, max].
    uint32_t Number(const char* key, int64_t min, int64_t max, int64_t def);
    // One of `names` (a string), as its value.
    uint32_t Choice(const char* key, const std::vector<NamedValue>& names, uint32_t def);
    // A code: one of `names` (a string) as its value, or an integer in
    // [0, max]; anything else is refused with the list of names.
    uint32_t Code(const char* key, const std::vector<NamedValue>& names, int64_t max, uint32_t def);
    // A colour "#RRGGBB" as a COLORREF (red in the low byte).
    uint32_t Colour(const char* key, uint32_t def);
    // Reports a problem about `key` (or about the table when it is absent).
    void Fail(const char* key, const std::string& what);
};

// UTF-8 to Windows-1252; false (with `bad` set to the offending character
// position) when a character has no byte there or the text holds a NUL.
bool ToAnsi(const std::string& utf8, std::string& out, size_t& bad);
// Text of a value for the package: a string as ANSI, an integer in decimal.
bool NodeText(Problem& p, const toml::node& n, const std::string& what, std::string& out);
// Joins names for messages: "a", "b" or "c".
std::string NameList(const std::vector<NamedValue>& names);
