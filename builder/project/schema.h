// Checking a parsed TOML table against the keys a section allows.
#pragma once

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <string>
#include <vector>

enum class ValueKind { String, Integer, Boolean, Array, Table, ArrayOfTables, StringOrArray, Code, Any };
// Code: an integer, or a name from the key's table (Fields::Code).

struct KeySpec {
    const char* name;
    ValueKind kind;
};

// "FILE:LINE:COLUMN: " for a node of the document.
std::string Where(const std::string& file, const toml::source_region& r);

// Checks that every key of `table` is in `keys` with the right kind. On the
// first problem returns false and sets `error` ("FILE:LINE:COL: ...").
bool CheckKeys(const std::string& file, const toml::table& table, const char* section,
               const std::vector<KeySpec>& keys, std::string& error);

// Typed getters with defaults; the kinds were checked by CheckKeys.
std::string GetString(const toml::table& t, const char* key, const std::string& def = "");
int64_t GetInteger(const toml::table& t, const char* key, int64_t def = 0);
bool GetBool(const toml::table& t, const char* key, bool def = false);
