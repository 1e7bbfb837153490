// The [[files]] tables of the project file.
//
//   [[files]]
//   source = "bin/*.dll"            # a file, a glob (* ? [..] in the last part) or a folder (recursive)
//   target = "<InstallDir>\\bin\\"  # ends with \ : a folder; else the path of a single file
//   component = 0
//   install_types = ["minimal", "typical"]
//   flags = ["self_register", "set_last_write_time"]
//   attributes = ["versioned", "shared"]
//   overwrite = 0                   # 0-6
//   storage = "compressed"          # or "stored", "external"
//   level = 9                       # this entry's compression level
//   register_order = 0
//   conditions = { os = ["winxp"], match = "any", compare = [["<Var>", "==", "\"x\""]] }
#include "files.h"
#include "format/file_stream_layout.h"
#include "schema.h"

namespace {

// Turns the [[files]] tables of a parsed project into FileSpec records, one per table.
// LoadFileSpecs checks a table's keys, then has Range read the numbers, Bits fold the name lists
// into flag words through the tables below, and Conditions fill in the install conditions. An
// optional number or name list that is absent leaves the FileSpec's own default in place. The
// helpers return false with a message in error that starts with the place in the project file, and
// the first failure ends the load.
struct Bit {
    const char* name;
    uint32_t bit;
};

// The external and stored bits have no names here: Prepare sets them from the storage mode, and
// shifts the overwrite mode into the same word.
const Bit kFileFlagNames[] = {
    {"keep_source_attributes", layout::kFileKeepSourceAttributes},
    {"set_creation_time", layout::kFileSetCreationTime},
    {"set_last_write_time", layout::kFileSetLastWriteTime},
    {"self_register", layout::kFileSelfRegister},
    {"never_uninstall", layout::kFileNeverUninstall},
    {"always_uninstall", layout::kFileAlwaysUninstall},
    {"not_in_slideshow", layout::kFileNotInSlideshow},
};
const Bit kAttributeNames[] = {
    {"versioned", layout::kAttrVersioned}, {"shared", layout::kAttrSharedFile}, {"hidden", layout::kAttrHidden},
    {"archive", layout::kAttrArchive},     {"read_only", layout::kAttrReadOnly},
};
const Bit kInstallTypeNames[] = {{"minimal", layout::kInstallMinimal}, {"typical", layout::kInstallTypical}};
// These share one word with the "match any" bit 0x80000000 that Conditions adds, so no system may
// take that bit.
const Bit kOsNames[] = {
    {"any", 0x1},        {"win95", 0x2},     {"win98", 0x4},          {"winme", 0x8},
    {"nt4", 0x10},       {"win2000", 0x20},  {"winxp", 0x40},         {"win2003", 0x80},
    {"any_nt", 0x20000000u}, {"any_9x", 0x40000000u},
};
// Despite the field's name these are codes, not masks: Conditions stores one of them as it is and
// does not combine them.
const Bit kOperators[] = {{"==", 0}, {"!=", 1}, {">", 2},        {"<", 3},
                          {">=", 4}, {"<=", 5}, {"contains", 6}, {"&", 7}};

// Bits and Range treat a value of another kind like an absent key, without a message, so the kinds
// given to CheckKeys here matter.
const std::vector<KeySpec> kFileKeys = {
    {"source", ValueKind::String},     {"target", ValueKind::String},   {"component", ValueKind::Integer},
    {"install_types", ValueKind::Array}, {"flags", ValueKind::Array},   {"attributes", ValueKind::Array},
    {"overwrite", ValueKind::Integer}, {"storage", ValueKind::String},  {"level", ValueKind::Integer},
    {"register_order", ValueKind::Integer}, {"conditions", ValueKind::Table},
};
const std::vector<KeySpec> kConditionKeys = {
    {"os", ValueKind::Array}, {"match", ValueKind::String}, {"compare", ValueKind::Array}};

// Replaces out with the OR of the named bits. A key that is absent or no array leaves out as the
// caller set it, while an empty array sets it to 0. A name given twice does no harm.
template <size_t N>
bool Bits(const std::string& file, const toml::table& t, const char* key, const Bit (&names)[N], uint32_t& out,
          std::string& error) {
    const toml::array* a = t[key].as_array();
    if (!a) return true;
    out = 0;
    for (const toml::node& n : *a) {
        const auto* s = n.as_string();
        const Bit* found = nullptr;
        if (s)
            for (const Bit& b : names)
                if (s->get() == b.name) found = &b;
        // An element that is not a string ends up here too, as found was never set.
        if (!found) {
            std::string list;
            for (const Bit& b : names) list += std::string(list.empty() ? "" : ", ") + b.name;
            error = Where(file, n.source()) + "'" + key + "' takes names from: " + list;
            return false;
        }
        out |= found->bit;
    }
    return true;
}

// Fills conditionFlags and the comparisons. The 0x1 set first keeps the word nonzero when no os
// list is given, and EntryHead writes the comparisons only for a nonzero word.
bool Conditions(const std::string& file, const toml::table& c, FileSpec& f, std::string& error) {
    if (!CheckKeys(file, c, "conditions", kConditionKeys, error)) return false;
    f.conditionFlags = 0x1;  // AnyOS unless an os list is given
    // Bits starts its word from 0, so a list replaces AnyOS: ["winxp"] gives 0x40, not 0x41.
    if (c["os"].as_array() && !Bits(file, c, "os", kOsNames, f.conditionFlags, error)) return false;
    std::string match = GetString(c, "match", "all");
    if (match == "any") {
        // Has to come after the os list, since Bits would wipe this bit. ["winxp"] with "any"
        // gives 0x80000040.
        f.conditionFlags |= 0x80000000u;
    } else if (match != "all") {
        error = Where(file, c["match"].node()->source()) + "'match' is \"all\" or \"any\"";
        return false;
    }
    if (const toml::array* list = c["compare"].as_array()) {
        for (const toml::node& n : *list) {
            const toml::array* triple = n.as_array();
            ConditionSpec cs;
            const Bit* op = nullptr;
            // The size is tested before the elements are read. With a malformed triple op stays
            // null, so the one message below covers both a wrong shape and an unknown operator.
            if (triple && triple->size() == 3 && (*triple)[0].is_string() && (*triple)[1].is_string() &&
                (*triple)[2].is_string()) {
                for (const Bit& b : kOperators)
                    if ((*triple)[1].as_string()->get() == b.name) op = &b;
            }
            if (!op) {
                error = Where(file, n.source()) +
                        "a comparison is [left, operator, right] with an operator of == != > < >= <= contains &";
                return false;
            }
            cs.left = (*triple)[0].as_string()->get();
            cs.op = op->bit;
            // Kept as written, with any quotes inside the TOML string still part of the text.
            cs.right = (*triple)[2].as_string()->get();
            f.conditions.push_back(cs);
        }
    }
    return true;
}

// Compares as 64-bit signed before the cast, so -1 is refused instead of turning into 0xFFFFFFFF.
// An absent key returns true and leaves out alone.
bool Range(const std::string& file, const toml::table& t, const char* key, int64_t lo, int64_t hi, uint32_t& out,
           std::string& error) {
    const auto* v = t[key].as_integer();
    if (!v) return true;
    if (v->get() < lo || v->get() > hi) {
        error = Where(file, v->source()) + "'" + key + "' must be " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = (uint32_t)v->get();
    return true;
}

}  // namespace

// A project without a files key is valid and gives an empty list. After a failure out may still
// hold the entries read before it, so the caller must go by the result.
bool LoadFileSpecs(const std::string& file, const toml::table& root, std::vector<FileSpec>& out, std::string& error) {
    out.clear();
    const toml::node* node = root.get("files");
    if (!node) return true;
    const toml::array* list = node->as_array();
    if (!list || !list->is_array_of_tables()) {
        error = Where(file, node->source()) + "'files' must be an array of tables ([[files]])";
        return false;
    }
    for (const toml::node& n : *list) {
        // as_table cannot be null here, because the array was checked above to hold tables alone.
        const toml::table& t = *n.as_table();
        if (!CheckKeys(file, t, "[[files]]", kFileKeys, error)) return false;
        FileSpec f;
        f.source = GetString(t, "source");
        f.target = GetString(t, "target");
        // ResolveFileSpecs relies on this: it reads source[0] and target.back() with no test of
        // its own.
        if (f.source.empty() || f.target.empty()) {
            error = Where(file, t.source()) + "[[files]] needs a source and a target";
            return false;
        }
        // A mark outside the allowed 0 to 12, so that an absent key can be told from level 0.
        // Prepare takes the general level when an entry's own is negative.
        uint32_t level = 0xFFFFFFFFu;
        if (!Range(file, t, "component", 0, 0x7FFFFFFF, f.componentIndex, error) ||
            !Range(file, t, "overwrite", 0, layout::kMaxOverwriteMode, f.overwriteMode, error) ||
            !Range(file, t, "register_order", 0, 0x7FFFFFFF, f.registerOrder, error) ||
            !Range(file, t, "level", 0, 12, level, error) ||
            !Bits(file, t, "install_types", kInstallTypeNames, f.installTypes, error) ||
            !Bits(file, t, "flags", kFileFlagNames, f.fileFlags, error) ||
            !Bits(file, t, "attributes", kAttributeNames, f.attributeFlags, error))
            return false;
        if (level != 0xFFFFFFFFu) f.level = (int)level;
        // "compressed" matches no assignment below and keeps the FileSpec's initial storage. The
        // Raw mode that Prepare knows has no word here.
        std::string storage = GetString(t, "storage", "compressed");
        if (storage == "stored") {
            f.storage = FileSpec::Stored;
        } else if (storage == "external") {
            f.storage = FileSpec::External;
        } else if (storage != "compressed") {
            error = Where(file, t["storage"].node()->source()) + "'storage' is compressed, stored or external";
            return false;
        }
        if (const toml::table* c = t["conditions"].as_table())
            if (!Conditions(file, *c, f, error)) return false;
        out.push_back(f);
    }
    return true;
}
