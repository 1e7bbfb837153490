// The [[files]] tables of the project file.
//
//   [[files]]
//   source = "bin/*.dll"            # a file, a glob (* ? [..] in the last part) or a folder (recursive)
//   target = "<InstallDir>\\bin\\"  # ends with \ : a folder; else the path of a single file
//   component = "Help"              # a [[component]] name, or its index
//   install_types = ["minimal", "typical"]
//   flags = ["self_register", "set_last_write_time"]
//   attributes = ["versioned", "shared"]
//   overwrite = "if_newer"          # a name of project/named_codes.cpp or 0-6
//   storage = "compressed"          # or "stored", "raw", "external"
//   level = 9                       # this entry's compression level
//   register_order = 0
//   condition = { os = ["xp"], match = "any", compare = [["<Var>", "==", "\"x\""]] }
#include "project/files.h"
#include "format/file_stream_layout.h"
#include "project/fields.h"
#include "project/launcher_project.h"
#include "project/named_codes.h"
#include "project/project_toc.h"
#include "project/schema.h"

namespace {

struct Bit {
    const char* name;
    uint32_t bit;
};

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
// CheckKeys gets this list before the values are read, so a key that LoadFileSpecs is to read must
// be added here as well.
const std::vector<KeySpec> kFileKeys = {
    {"source", ValueKind::String},     {"target", ValueKind::String},   {"component", ValueKind::Code},
    {"install_types", ValueKind::Array}, {"flags", ValueKind::Array},   {"attributes", ValueKind::Array},
    {"overwrite", ValueKind::Code}, {"storage", ValueKind::String},  {"level", ValueKind::Integer},
    {"register_order", ValueKind::Integer}, {"condition", ValueKind::Table}, {"convert", ValueKind::Boolean},
};

// Combines an array of names into one word of bits. An absent key leaves the caller's value alone,
// so installTypes keeps its default of 3, whereas an empty array sets it to 0. Naming a bit twice
// changes nothing.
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
        // An element that is not a string leaves this null as well, so it gets the same error as
        // an unknown name.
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

// The `condition` key, in the syntax of every other record (project_conditions.cpp).
bool Conditions(const std::string& file, const toml::table& t, FileSpec& f, std::string& error) {
    // Fields reports into a Problem while this loader passes error strings, so a local Problem
    // links the two. Its message already holds the position and is copied unchanged.
    Problem problem{file, ""};
    Fields fields(problem, t, "[[files]]");
    MaybeCondition c = ReadCondition(fields);
    if (!problem.ok()) {
        error = problem.message;
        return false;
    }
    // Without a condition the entry keeps flags of 0 and an empty list, the state that stands for
    // no condition.
    if (c) {
        f.conditionFlags = c->flags;
        for (const ComparisonModel& m : c->comparisons) f.conditions.push_back({m.left, m.op, m.right});
    }
    return true;
}

// The `overwrite` key: a mode's name or its number.
bool Overwrite(const std::string& file, const toml::table& t, FileSpec& f, std::string& error) {
    Problem problem{file, ""};
    Fields fields(problem, t, "[[files]]");
    f.overwriteMode = fields.Code("overwrite", OverwriteModeNames(), layout::kMaxOverwriteMode, 0);
    // Copied on success too, which leaves the error text empty.
    error = problem.message;
    return problem.ok();
}

// A key that is absent or not an integer leaves the output unchanged and counts as success. That
// lets `component` hold a name: the call for its index then does nothing. The limits are compared
// in 64 bits before the cast.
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

// Each table has its keys checked, then fills a local FileSpec that is appended only after every
// step has passed. On failure the output may already hold earlier entries, so callers must go by
// the return value. AddLauncherInner runs last, after the project's own entries, and also when
// there is no `files` key.
bool LoadFileSpecs(const std::string& file, const toml::table& root, std::vector<FileSpec>& out, std::string& error) {
    out.clear();
    const toml::node* node = root.get("files");
    if (!node) return AddLauncherInner(file, root, out, error);
    const toml::array* list = node->as_array();
    // Past this test each element is a table, which the unchecked as_table() dereference in the
    // loop relies on.
    if (!list || !list->is_array_of_tables()) {
        error = Where(file, node->source()) + "'files' must be an array of tables ([[files]])";
        return false;
    }
    for (const toml::node& n : *list) {
        const toml::table& t = *n.as_table();
        if (!CheckKeys(file, t, "[[files]]", kFileKeys, error)) return false;
        FileSpec f;
        f.source = GetString(t, "source");
        f.target = GetString(t, "target");
        // A missing key and an empty string are treated alike, and the error points at the table
        // because the key may have no node. After this test both nodes exist, so their positions
        // can be taken directly.
        if (f.source.empty() || f.target.empty()) {
            error = Where(file, t.source()) + "[[files]] needs a source and a target";
            return false;
        }
        f.sourceWhere = Where(file, t["source"].node()->source());
        f.targetWhere = Where(file, t["target"].node()->source());
        // A marker outside the 0 to 12 that Range accepts. It tells an absent `level` from a
        // written 0; when it survives, the entry keeps -1 and follows the build's level.
        uint32_t level = 0xFFFFFFFFu;
        if (const toml::node* c = t.get("component")) {
            f.componentWhere = Where(file, c->source());
            // Only a name is handled here, leaving componentIndex at 0 until the name is resolved.
            // An integer goes through Range below.
            if (const auto* name = c->as_string()) {
                f.componentName = name->get();
                if (f.componentName.empty()) {
                    error = f.componentWhere + "'component' names a [[component]] or gives its index";
                    return false;
                }
            }
        }
        // Kept apart from the bits, since a project that lists both types gives the same 3 as the
        // default.
        f.hasInstallTypes = t.contains("install_types");
        // The chain stops at the first failure, so the error text is the one from the check that
        // failed.
        if (!Range(file, t, "component", 0, 0x7FFFFFFF, f.componentIndex, error) ||
            !Range(file, t, "register_order", 0, 0x7FFFFFFF, f.registerOrder, error) ||
            !Range(file, t, "level", 0, 12, level, error) ||
            !Bits(file, t, "install_types", kInstallTypeNames, f.installTypes, error) ||
            !Bits(file, t, "flags", kFileFlagNames, f.fileFlags, error) ||
            !Bits(file, t, "attributes", kAttributeNames, f.attributeFlags, error))
            return false;
        if (level != 0xFFFFFFFFu) f.level = (int)level;
        if (!Overwrite(file, t, f, error)) return false;
        // Has to follow the reading of `flags`, because Bits resets the word to 0 when that key is
        // present and would drop this bit.
        if (GetBool(t, "convert")) f.fileFlags |= layout::kFileConvert;  // .mp3 to .wav, .jpg to .bmp
        std::string storage = GetString(t, "storage", "compressed");
        if (storage == "stored") {
            f.storage = FileSpec::Stored;
        } else if (storage == "raw") {
            f.storage = FileSpec::Raw;
        } else if (storage == "external") {
            f.storage = FileSpec::External;
        } else if (storage != "compressed") {
            // An absent key reads as "compressed" and cannot get here, so the node is there to
            // give a position.
            error = Where(file, t["storage"].node()->source()) + "'storage' is compressed, stored, raw or external";
            return false;
        }
        if (!Conditions(file, t, f, error)) return false;
        out.push_back(f);
    }
    return AddLauncherInner(file, root, out, error);
}

std::string VolumePath(const std::string& exePath, uint32_t n) {
    // Pads with zeros to three digits: volume 2 of setup.exe is setup.002, and volume 12 is
    // setup.012.
    char d[4] = {(char)('0' + n / 100 % 10), (char)('0' + n / 10 % 10), (char)('0' + n % 10), 0};
    // A path shorter than three characters has nothing to keep, and the result is the digits
    // alone.
    return exePath.substr(0, exePath.size() >= 3 ? exePath.size() - 3 : 0) + d;
}
