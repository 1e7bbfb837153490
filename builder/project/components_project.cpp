// The [[component]] tables (project/components.h) and the component of each
// [[files]] entry.
#include "project/components.h"

#include <functional>
#include <map>

#include "format/file_stream_layout.h"
#include "project/files.h"
#include "project/schema.h"

namespace {

// Reads the component tables into a flat, depth-first list and then ties file entries to positions
// in it. LoadComponentSpecs works in two passes: it first checks the tables in file order, linking
// children to parents by index, then copies the tree into `out`. ResolveFileComponents must run
// after it, since the indexes it stores refer to that final order. Errors are returned as text
// that starts with the place in the project file.
const std::vector<KeySpec> kComponentKeys = {
    {"name", ValueKind::String},          {"description", ValueKind::String},
    {"descriptions", ValueKind::Table},   {"fixed", ValueKind::Boolean},
    {"selected", ValueKind::Boolean},     {"parent", ValueKind::String},
    {"install_types", ValueKind::Array},
};

const uint32_t kMaxDepth = 32;  // the runtime refuses deeper trees

// One table as read, before the tree is ordered.
struct Read {
    // While tables are being read, `spec` lacks its final `parent` and `children`; `place` fills
    // them in on the copy it puts in the output.
    ComponentSpec spec;
    std::string parentName;
    std::vector<size_t> children;  // indexes into the read list, file order
};

// The plain description, then "<LangID=n>" + text + "</LangID=n>" per
// language id of `descriptions`, in ascending id order.
bool Description(const std::string& file, const toml::table& t, std::string& out, std::string& error) {
    out = GetString(t, "description");
    const toml::table* per = t["descriptions"].as_table();
    if (!per) return true;
    // Keyed by number, so 7 comes before 1031, which text order would reverse. Keys such as "7"
    // and "007" are the same id, and the one visited later replaces the other.
    std::map<uint32_t, std::string> sections;
    for (const auto& [key, value] : *per) {
        std::string k(key.str());
        // At most five digits keeps std::stoul from throwing below; 99999 still passes here and is
        // then refused by the 65535 limit.
        bool digits = !k.empty() && k.size() <= 5 && k.find_first_not_of("0123456789") == std::string::npos;
        const auto* text = value.as_string();
        if (!digits || std::stoul(k) > 65535 || !text) {
            error = Where(file, value.source()) +
                    "'descriptions' maps a language id (0 .. 65535) to a text, as 1033 = \"...\"";
            return false;
        }
        sections[(uint32_t)std::stoul(k)] = text->get();
    }
    for (const auto& [id, text] : sections) {
        // The closing bracket is part of `tag`, so both ends share it: id 1031 with text "Hallo"
        // gives "<LangID=1031>Hallo</LangID=1031>".
        std::string tag = "LangID=" + std::to_string(id) + ">";
        out += "<" + tag + text + "</" + tag;
    }
    return true;
}

bool InstallTypes(const std::string& file, const toml::table& t, uint32_t& out, std::string& error) {
    const toml::array* a = t["install_types"].as_array();
    // Without the key, `out` keeps the default the caller put there.
    if (!a) return true;
    // A given list replaces the default instead of adding to it, so an empty list leaves no type
    // set.
    out = 0;
    for (const toml::node& n : *a) {
        const auto* s = n.as_string();
        if (s && s->get() == "minimal") {
            out |= layout::kInstallMinimal;
        } else if (s && s->get() == "typical") {
            out |= layout::kInstallTypical;
        } else {
            error = Where(file, n.source()) + "'install_types' takes names from: minimal, typical";
            return false;
        }
    }
    return true;
}

}  // namespace

bool LoadComponentSpecs(const std::string& file, const toml::table& root, std::vector<ComponentSpec>& out,
                        std::string& error) {
    // `out` is filled only after every table has passed, so a failure leaves it empty.
    out.clear();
    const toml::node* node = root.get("component");
    if (!node) return true;
    const toml::array* list = node->as_array();
    if (!list || !list->is_array_of_tables()) {
        error = Where(file, node->source()) + "'component' must be an array of tables ([[component]])";
        return false;
    }
    std::vector<Read> read;
    std::map<std::string, size_t> byName;
    std::vector<size_t> roots;
    for (const toml::node& n : *list) {
        const toml::table& t = *n.as_table();
        if (!CheckKeys(file, t, "[[component]]", kComponentKeys, error)) return false;
        Read r;
        r.spec.where = Where(file, t.source());
        r.spec.name = GetString(t, "name");
        if (r.spec.name.empty()) {
            error = r.spec.where + "[[component]] needs a name";
            return false;
        }
        if (byName.count(r.spec.name)) {
            error = Where(file, t["name"].node()->source()) + "a component named '" + r.spec.name +
                    "' is listed twice";
            return false;
        }
        r.spec.fixed = GetBool(t, "fixed");
        r.spec.selected = GetBool(t, "selected", true);
        if (!Description(file, t, r.spec.description, error) ||
            !InstallTypes(file, t, r.spec.installTypes, error))
            return false;
        r.parentName = GetString(t, "parent");
        size_t index = read.size();
        // Tests for the key, not for an empty string: parent = "" is refused as an unknown name
        // and does not make a top-level component.
        if (t.contains("parent")) {
            auto p = byName.find(r.parentName);
            // This component enters `byName` only further down, so it can find neither itself nor
            // a later one. That rules out cycles, which the recursion in `place` relies on.
            if (p == byName.end()) {
                error = Where(file, t["parent"].node()->source()) + "the parent '" + r.parentName +
                        "' is not a component listed before this one";
                return false;
            }
            // `index` is the slot this component takes at the push_back below; nothing may be
            // added to `read` in between.
            read[p->second].children.push_back(index);
            r.spec.depth = read[p->second].spec.depth + 1;
            // Top-level components have depth 0, so a chain of 32 ends at depth 31 and a 33rd is
            // refused.
            if (r.spec.depth >= kMaxDepth) {
                error = Where(file, t["parent"].node()->source()) + "the component tree is deeper than 32 levels";
                return false;
            }
        } else {
            roots.push_back(index);
        }
        byName[r.spec.name] = index;
        read.push_back(r);
    }
    // Depth first: each component, then its children in file order.
    std::function<void(size_t, int32_t)> place = [&](size_t i, int32_t parent) {
        ComponentSpec c = read[i].spec;
        c.parent = parent;
        c.children = (uint32_t)read[i].children.size();
        // The position must be taken before the push, as the children store it as their parent.
        // With A, B and then C under A in the file, the output is A, C, B: C gets parent 0, and B
        // moves to index 2.
        int32_t at = (int32_t)out.size();
        out.push_back(c);
        for (size_t child : read[i].children) place(child, at);
    };
    for (size_t r : roots) place(r, -1);
    return true;
}

bool ResolveFileComponents(const std::vector<ComponentSpec>& components, std::vector<FileSpec>& files,
                           std::string& error) {
    for (FileSpec& f : files) {
        if (f.componentName.empty()) {
            // A project without components may use any number; the bound applies only once there
            // is a list to index.
            if (!components.empty() && f.componentIndex >= components.size()) {
                error = f.componentWhere + "'component' " + std::to_string(f.componentIndex) +
                        " is past the last component (" + std::to_string(components.size() - 1) + ")";
                return false;
            }
        } else {
            // The search runs over the depth-first order, so the index found is the final one, not
            // the position in the project file.
            size_t i = 0;
            while (i < components.size() && components[i].name != f.componentName) ++i;
            if (i == components.size()) {
                error = f.componentWhere + "no [[component]] is named '" + f.componentName + "'";
                return false;
            }
            f.componentIndex = (uint32_t)i;
        }
        // The bound is tested again because a project without components lets any index through.
        // The entry's own install types win over the component's.
        if (!f.hasInstallTypes && f.componentIndex < components.size())
            f.installTypes = components[f.componentIndex].installTypes;
    }
    return true;
}
