/*
 * Validates a parsed TOML table against a list of allowed keys and then reads plain values from
 * it. CheckKeys looks up each key, tests its value with KindMatches and words a refusal with
 * KindName and Where. The getters report nothing themselves, so the check has to come first.
 */
#include "project/schema.h"

std::string Where(const std::string& file, const toml::source_region& r) {
    return file + ":" + std::to_string(r.begin.line) + ":" + std::to_string(r.begin.column) + ": ";
}

static const char* KindName(ValueKind k) {
    switch (k) {
        case ValueKind::String: return "a string";
        case ValueKind::Integer: return "an integer";
        case ValueKind::Boolean: return "true or false";
        case ValueKind::Array: return "an array";
        case ValueKind::Table: return "a table";
        case ValueKind::ArrayOfTables: return "an array of tables";
        case ValueKind::StringOrArray: return "a string or an array of strings";
        case ValueKind::Code: return "a name or an integer";
        case ValueKind::Any: return "a value";
    }
    return "a value";
}

static bool KindMatches(const toml::node& n, ValueKind k) {
    switch (k) {
        case ValueKind::String: return n.is_string();
        case ValueKind::Integer: return n.is_integer();
        case ValueKind::Boolean: return n.is_boolean();
        case ValueKind::Array: return n.is_array();
        case ValueKind::Table: return n.is_table();
        case ValueKind::ArrayOfTables: return n.is_array_of_tables();
        // The elements of an array are not looked at here, so whoever reads them must check that
        // they are strings.
        case ValueKind::StringOrArray: return n.is_string() || n.is_array();
        case ValueKind::Code: return n.is_integer() || n.is_string();
        case ValueKind::Any: return true;
    }
    return false;
}

bool CheckKeys(const std::string& file, const toml::table& table, const char* section,
               const std::vector<KeySpec>& keys, std::string& error) {
    // toml++ keeps a table sorted by key, so the problem reported is the first by name, not by
    // place in the file. Required keys that are absent go unnoticed here.
    for (const auto& [key, node] : table) {
        const KeySpec* spec = nullptr;
        for (const KeySpec& k : keys)
            if (key.str() == k.name) spec = &k;
        if (!spec) {
            error = Where(file, key.source()) + "unknown key '" + std::string(key.str()) + "' in " + section;
            return false;
        }
        if (!KindMatches(node, spec->kind)) {
            error = Where(file, node.source()) + "'" + std::string(key.str()) + "' in " + section +
                    " must be " + KindName(spec->kind);
            return false;
        }
    }
    return true;
}

std::string GetString(const toml::table& t, const char* key, const std::string& def) {
    return t[key].value_or(def);
}

// An absent key gives def, and so does a value that cannot convert, such as a string; without
// CheckKeys a wrong kind would pass silently.
int64_t GetInteger(const toml::table& t, const char* key, int64_t def) { return t[key].value_or(def); }

bool GetBool(const toml::table& t, const char* key, bool def) { return t[key].value_or(def); }
