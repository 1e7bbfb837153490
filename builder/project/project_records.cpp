// Project-file record lists of the table of contents: [[registry]],
// [[shortcut]], [[ini]], [[text_edit]], [[file_operation]], [[variable]],
// [[action]] and [[prerequisite]].
#include <cctype>
#include <cstdio>

#include "project/project.h"
#include "project/named_codes.h"
#include "project/project_toc.h"
#include "project/resources.h"
#include "sysinfo/sha256.h"
#include "uninstall/protected_keys.h"

namespace {

// Turns the project file's repeated tables into records of the table-of-contents model.
// ReadTocRecords walks the lists in a fixed order; EachTable wraps each entry in a Fields object
// that carries the shared Problem, and one reader per list checks the keys, reads them and appends
// a model. Readers keep going after a failed field and still append, so the records count only
// when ReadTocRecords returns true. Registry entries differ from the flat lists: they recurse
// through subkeys and are merged into one tree per root. Prerequisites also fill a second list in
// the project's resources, in step with the first.
const int64_t kMaxI32 = 0x7FFFFFFFll;

// Calls `read` for each table of the array of tables `name`.
template <typename F>
void EachTable(const toml::table& root, const char* name, Problem& pr, F read) {
    // A missing key gives null here just as a key of another type does, so a list the project
    // leaves out reads as no entries and is not a problem.
    const toml::array* list = root[name].as_array();
    if (!list) return;
    // Counted from 1 for the messages: the second table of "shortcut" is reported as "[[shortcut]]
    // #2".
    int index = 0;
    for (const toml::node& n : *list) {
        ++index;
        // The test sits inside the loop so that the first entry with a problem ends this list.
        // Since the Problem is shared, the lists read afterwards stop here too, before their first
        // entry.
        if (!pr.ok()) return;
        // Every element has to be a table by now, because as_table() gives null for any other
        // node. TocTopLevelKeys declares these lists as ArrayOfTables for that reason.
        Fields f(pr, *n.as_table(), std::string("[[") + name + "]] #" + std::to_string(index));
        read(f);
    }
}

// Reports absent keys but does not stop the caller, which goes on with empty texts or fallback
// values. Presence is what counts: a key given as an empty string passes, so readers that need a
// non-empty text test for that themselves.
void Required(Fields& f, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (!f.Has(k)) f.Fail(nullptr, std::string("'") + k + "' is required");
}

// ---------------------------------------------------------------- registry

const std::vector<NamedValue> kValueTypes = {
    {"binary", 0}, {"dword", 1}, {"sz", 2}, {"multi_sz", 3}, {"expand_sz", 4},
};

// Binary data: an array of bytes, or hexadecimal pairs separated by spaces;
// stored as "0A 1B FF".
std::string BinaryText(Fields& f, const toml::node& n) {
    // Both input forms end up in this list first, so the output is uniform: "0a 1b" and [10, 27]
    // both become "0A 1B".
    std::vector<unsigned> bytes;
    if (const toml::array* a = n.as_array()) {
        for (const toml::node& e : *a) {
            const auto* i = e.as_integer();
            // A bad element is reported and left out, and the loop goes on. Keeping the range to 0
            // .. 255 is also what lets each byte fit in two digits further down.
            if (!i || i->get() < 0 || i->get() > 255) f.problem.At(e, f.section + " data: a byte is 0 .. 255");
            else bytes.push_back((unsigned)i->get());
        }
    } else if (const auto* s = n.as_string()) {
        const std::string& t = s->get();
        // Steps by three, two digits and a space. For "0A 1B FF" (8 characters) i is 0, 3 and 6,
        // and at 6 the pair ends exactly at the end of the text. "0A1B" fails at i = 0 because its
        // third character is not a space. An empty string gives no bytes.
        for (size_t i = 0; i < t.size(); i += 3) {
            unsigned b;
            // Both digits are tested before sscanf sees them, since "%x" alone would also take a
            // sign, leading blanks or a single digit. The casts to unsigned char matter because
            // isxdigit is undefined for negative values.
            bool pair = i + 1 < t.size() && std::isxdigit((unsigned char)t[i]) &&
                        std::isxdigit((unsigned char)t[i + 1]) && (i + 2 == t.size() || t[i + 2] == ' ');
            if (!pair || std::sscanf(t.substr(i, 2).c_str(), "%x", &b) != 1) {
                f.problem.At(n, f.section + " data: binary data is hexadecimal pairs separated by spaces, \"0A 1B FF\"");
                return "";
            }
            bytes.push_back(b);
        }
    } else {
        f.problem.At(n, f.section + " data: binary data is a string of hexadecimal pairs or an array of bytes");
    }
    std::string out;
    // Two digits and the terminating null need three characters, which holds because no byte above
    // 255 reaches this point.
    char buf[4];
    for (size_t i = 0; i < bytes.size(); i++) {
        std::snprintf(buf, sizeof(buf), "%02X", bytes[i]);
        out += (i ? " " : "") + std::string(buf);
    }
    return out;
}

// Produces the text form of a value's data for the registry type already chosen. Binary, integer
// dwords and multi_sz arrays have their own conversions; whatever is not handled in the switch
// must be a string and goes through NodeText. Absent data gives an empty text without a problem.
std::string ValueData(Fields& f, uint32_t type) {
    const toml::node* n = f.Node("data");
    if (!n) return "";
    std::string out;
    switch (type) {
        case 0: return BinaryText(f, *n);
        case 1:
            if (const auto* i = n->as_integer()) {
                // Accepts the signed and the unsigned reading of 32 bits, so both -1 and
                // 4294967295 are valid, and the number is stored in decimal as written. The ll
                // suffix is needed: without it 0x80000000 is an unsigned int and its negation
                // would be a positive number.
                if (i->get() < -0x80000000ll || i->get() > 0xFFFFFFFFll)
                    f.Fail("data", "a dword is -2147483648 .. 4294967295");
                return std::to_string(i->get());
            }
            // A dword given as a string leaves the switch and is stored as text below.
            break;
        case 3:
            // The parts are joined with the four-character marker <\0>, not with a null character:
            // ["a", "b"] becomes "a<\0>b". A multi_sz may also be one string, which skips this
            // branch and is stored as it stands.
            if (const toml::array* a = n->as_array()) {
                for (size_t i = 0; i < a->size(); i++) {
                    const toml::node& e = (*a)[i];
                    std::string part;
                    if (!e.is_string()) f.problem.At(e, f.section + " data: multi_sz parts are strings");
                    else NodeText(f.problem, e, f.section + " data", part);
                    out += (i ? "<\\0>" : "") + part;
                }
                return out;
            }
            break;
    }
    if (!n->is_string()) {
        f.Fail("data", type == 1 ? "must be an integer or a text" : type == 3 ? "must be an array of strings or a text" : "must be a string");
        return "";
    }
    NodeText(f.problem, *n, f.section + " data", out);
    return out;
}

// Accepts "Software\Vendor" and refuses an empty path, a backslash at either end and two in a row,
// each of which would mean a key without a name. The empty test must come first, as front() and
// back() are undefined on an empty string.
bool ValidKeyPath(const std::string& k) {
    if (k.empty() || k.front() == '\\' || k.back() == '\\') return false;
    return k.find("\\\\") == std::string::npos;
}

void ReadValue(Fields& f, RegistryValueModel& v) {
    if (!f.Check({{"name", ValueKind::String}, {"type", ValueKind::Any}, {"data", ValueKind::Any},
                  {"removal", ValueKind::Code}, {"condition", ValueKind::Table}}))
        return;
    v.name = f.Text("name");
    // The value is a string type (sz, code 2) when no type is given.
    v.storedType = 2;
    if (const toml::node* t = f.Node("type")) {
        // Raw numbers start at 5 because 0 to 4 are the codes of the named types in kValueTypes; a
        // number in that range would be confused with a name's code.
        if (t->is_integer()) v.storedType = f.Number("type", 5, 0xFFFF, 2);  // a raw registry type
        else v.storedType = f.Choice("type", kValueTypes, 2);
    }
    // Has to follow the type, which decides what forms of data are accepted and how they are
    // converted.
    v.data = ValueData(f, v.storedType);
    v.removal = f.Code("removal", RemovalNames(), 4, 0);
    v.condition = ReadCondition(f);
}

// A removal code that deletes a key that existed before the installation
// (2, 3, 4) is refused for a root and for the shared keys of
// uninstall/protected_keys.h; the uninstaller keeps them anyway.
void CheckRemoval(Fields& f, uint32_t root, const std::string& path, uint32_t removal) {
    // Codes 0 and 1 need no check. After an earlier problem the path may be malformed, so it is
    // not looked up either.
    if (removal < 2 || !f.problem.ok()) return;
    if (IsProtectedRegistryKey(root, path.data(), (uint32_t)path.size()))
        f.Fail("removal", std::to_string(removal) + " would delete \"" + (path.empty() ? std::string("(the root)") : path) +
                              "\", a root or a registry key that the system and other programs share; "
                              "use removal \"if_created\" or \"keep\" and remove your own subkey instead");
}

// Reads one key with its values, then calls itself for the subkeys. `root` and `parent` are passed
// down only so that CheckRemoval can judge the full path; the model stores just the key's own
// name, and nesting gives the rest.
void ReadKey(Fields& f, RegistryKeyModel& k, bool top, int depth, uint32_t root, const std::string& parent) {
    std::vector<KeySpec> keys = {{"key", ValueKind::String}, {"removal", ValueKind::Code},
                                 {"condition", ValueKind::Table}, {"values", ValueKind::ArrayOfTables},
                                 {"subkeys", ValueKind::ArrayOfTables}};
    // Subkeys inherit the root of their top table, so "root" is not among the keys they may have.
    if (top) keys.push_back({"root", ValueKind::String});
    if (!f.Check(keys)) return;
    // The top table is depth 0, so depth 64 is still read and depth 65 is refused. Returning here,
    // before the subkeys are read, is what bounds the recursion.
    if (depth > 64) {
        f.Fail(nullptr, "subkeys nest deeper than 64 levels");
        return;
    }
    k.name = f.Text("key");
    // An empty name is allowed at the top alone, where it stands for the root itself.
    if (!(top && k.name.empty()) && !ValidKeyPath(k.name))
        f.Fail("key", "is a key path such as \"Software\\\\Vendor\\\\Product\" (no empty parts)");
    k.removal = f.Code("removal", RemovalNames(), 4, 0);
    // Avoids a stray backslash when either side is empty. Parent "Software" and name "Vendor" give
    // "Software\Vendor"; under a top table with an empty name, the subkey "Software" has the path
    // "Software".
    std::string path = parent.empty() ? k.name : k.name.empty() ? parent : parent + "\\" + k.name;
    CheckRemoval(f, root, path, k.removal);
    k.condition = ReadCondition(f);
    // ReadRegistry moves the values and subkeys of such a table into the shared root tree and
    // drops the rest, so a removal or condition would be lost.
    if (top && k.name.empty() && (f.Has("removal") || f.Has("condition")))
        f.Fail("key", "is empty (the root itself), which takes no removal or condition");
    int i = 0;
    if (const toml::array* values = f.table["values"].as_array())
        for (const toml::node& n : *values) {
            Fields vf(f.problem, *n.as_table(), f.section + " value #" + std::to_string(++i));
            // The element is added first and filled in place. The reference from back() stays
            // valid because nothing is added to this vector until the call returns; the same holds
            // for subkeys below.
            k.values.emplace_back();
            ReadValue(vf, k.values.back());
        }
    i = 0;
    if (const toml::array* subkeys = f.table["subkeys"].as_array())
        for (const toml::node& n : *subkeys) {
            Fields sf(f.problem, *n.as_table(), f.section + " subkey #" + std::to_string(++i));
            // Unlike the top table, a subkey must name its key, because leaving it out has no
            // meaning below the root.
            if (!sf.Has("key")) sf.Fail(nullptr, "'key' is required");
            k.subkeys.emplace_back();
            ReadKey(sf, k.subkeys.back(), false, depth + 1, root, path);
        }
}

void ReadRegistry(Fields& f, TocModel& toc) {
    Required(f, {"root"});
    // The fallback is HKLM. The same code serves CheckRemoval as the root and, further down, picks
    // the tree.
    uint32_t root = f.Choice("root", RootKeyNames(), 0x80000002u);
    RegistryKeyModel k;
    ReadKey(f, k, true, 0, root, "");
    // Root codes run from 0x80000000 to 0x80000003, so subtracting the base gives an index of 0 to
    // 3: HKLM, 0x80000002, selects trees[2]. A new root in RootKeyNames needs a matching tree.
    RegistryKeyModel& tree = toc.trees[root - 0x80000000u];
    // Several tables may add to the same root. Entries are appended without comparing names, so
    // two tables for one key path stay two separate subkeys. If ReadKey stopped at its key check,
    // the name is empty and there is nothing to append.
    if (k.name.empty()) {  // values and subkeys right under the root
        for (auto& v : k.values) tree.values.push_back(v);
        for (auto& s : k.subkeys) tree.subkeys.push_back(s);
    } else {
        tree.subkeys.push_back(k);
    }
}

// ---------------------------------------------------------------- flat lists

const std::vector<NamedValue> kTextEditActions = {
    {"prepend", 0},      {"append", 1},         {"extend_line", 2},
    {"delete_line", 3},  {"insert_after", 4},   {"insert_before", 5},
    {"delete_lines_starting", 6}, {"replace", 7},
};
// ReadFileOperation tests these codes by number to decide which operations need a destination, so
// the two must change together.
const std::vector<NamedValue> kFileOperations = {
    {"copy", 0}, {"delete", 1}, {"move", 2}, {"rename", 3}, {"create_folder", 4}, {"remove_folder", 5},
};
// Code 2 has no name, so a project cannot select it. ReadAction compares the codes 5, 7, 8 and 9
// directly.
const std::vector<NamedValue> kActionTypes = {
    {"open", 0},  {"open_unowned", 1}, {"explore", 3},  {"message", 4},      {"abort", 5},
    {"run", 6},   {"question", 7},     {"input", 8},    {"set_variable", 9},
};
// The codes also select the version list in KnownVersions.
const std::vector<NamedValue> kComponents = {
    {"dotnet", 1}, {"java", 2}, {"htmlhelp", 3}, {"mdac", 4}, {"directx", 5},
};
const std::vector<NamedValue> kDelivery = {{"run", 0}, {"download", 1}};

void ReadShortcut(Fields& f, TocModel& toc) {
    if (!f.Check({{"target", ValueKind::String}, {"link", ValueKind::String}, {"arguments", ValueKind::String},
                  {"working_folder", ValueKind::String}, {"icon", ValueKind::String},
                  {"condition", ValueKind::Table}}))
        return;
    Required(f, {"target", "link"});
    ShortcutModel s;
    s.target = f.Text("target");
    s.linkPath = f.Text("link");
    s.arguments = f.Text("arguments");
    s.workingFolder = f.Text("working_folder");
    s.iconLocation = f.Text("icon");
    s.condition = ReadCondition(f);
    toc.shortcuts.push_back(s);
}

void ReadIni(Fields& f, TocModel& toc) {
    if (!f.Check({{"file", ValueKind::String}, {"section", ValueKind::String}, {"key", ValueKind::String},
                  {"value", ValueKind::Any}, {"condition", ValueKind::Table}}))
        return;
    Required(f, {"file", "section", "key"});
    IniModel e;
    e.file = f.Text("file");
    e.section = f.Text("section");
    std::string key = f.Text("key");
    // The record stores key and value as one line. With '=' allowed in the key, "a=b" with value
    // "c" would give "a=b=c", the same line as key "a" with value "b=c".
    if (key.empty() || key.find('=') != std::string::npos) f.Fail("key", "is not empty and holds no '='");
    std::string value;
    // The value may be of a type other than string, so NodeText turns it into text. Without a
    // value the line ends at the '=', as in "Path=".
    if (const toml::node* v = f.Node("value")) NodeText(f.problem, *v, f.section + " value", value);
    e.line = key + "=" + value;
    e.condition = ReadCondition(f);
    toc.iniEntries.push_back(e);
}

void ReadTextEdit(Fields& f, TocModel& toc) {
    if (!f.Check({{"action", ValueKind::String}, {"file", ValueKind::String}, {"anchor", ValueKind::String},
                  {"text", ValueKind::String}, {"condition", ValueKind::Table}}))
        return;
    Required(f, {"action", "file"});
    TextEditModel e;
    e.action = f.Choice("action", kTextEditActions, 0);
    e.file = f.Text("file");
    e.anchor = f.Text("anchor");
    e.text = f.Text("text");
    // Depends on the order of codes in kTextEditActions: prepend (0) and append (1) work on the
    // whole file, and from extend_line (2) on an anchor is needed.
    if (e.action >= 2 && e.anchor.empty()) f.Fail("anchor", "is required for this action");
    e.condition = ReadCondition(f);
    toc.textEdits.push_back(e);
}

void ReadFileOperation(Fields& f, TocModel& toc) {
    if (!f.Check({{"operation", ValueKind::String}, {"source", ValueKind::String},
                  {"destination", ValueKind::String}, {"event", ValueKind::Code},
                  {"condition", ValueKind::Table}}))
        return;
    Required(f, {"operation", "source", "event"});
    FileOperationModel o;
    o.operation = f.Choice("operation", kFileOperations, 0);
    o.source = f.Text("source");
    o.destination = f.Text("destination");
    // True for copy, move and rename. The other three act on `source` alone; a destination given
    // for them is stored without complaint.
    bool needsDestination = o.operation == 0 || o.operation == 2 || o.operation == 3;
    if (needsDestination && o.destination.empty()) f.Fail("destination", "is required for this operation");
    o.event = f.Code("event", PhaseNames(), kMaxI32, 0);
    o.condition = ReadCondition(f);
    toc.fileOperations.push_back(o);
}

// ---------------------------------------------------------------- variables

const std::vector<NamedValue> kVariableSources = {
    {"constant", 0xFFFFFFFFu}, {"registry", 0}, {"ini", 1}, {"file_search", 2},
};
const std::vector<NamedValue> kVariableKinds = {{"text", 0}, {"number", 1}};

// Which keys are allowed depends on the source, so the source is read before the key check, the
// reverse of the other readers. A key that belongs to another source, such as "section" for a
// registry variable, is then refused by Check.
void ReadVariable(Fields& f, TocModel& toc) {
    const toml::node* src = f.Node("source");
    uint32_t source = f.Choice("source", kVariableSources, 0xFFFFFFFFu);
    std::vector<KeySpec> keys = {{"name", ValueKind::String}, {"kind", ValueKind::String},
                                 {"source", ValueKind::String}};
    switch (source) {
        // A constant takes its text from "value"; the looked-up sources call the same field
        // "default".
        case 0xFFFFFFFFu: keys.push_back({"value", ValueKind::Any}); break;
        case 0:
            keys.insert(keys.end(), {{"default", ValueKind::Any}, {"root", ValueKind::String},
                                     {"key", ValueKind::String}, {"value_name", ValueKind::String},
                                     {"test_exists", ValueKind::Boolean},
                                     {"test_value_exists", ValueKind::Boolean}});
            break;
        case 1:
            keys.insert(keys.end(), {{"default", ValueKind::Any}, {"file", ValueKind::String},
                                     {"section", ValueKind::String}, {"key", ValueKind::String},
                                     {"test_exists", ValueKind::Boolean}});
            break;
        case 2:
            keys.insert(keys.end(), {{"default", ValueKind::Any}, {"file", ValueKind::String},
                                     {"folders", ValueKind::Array}, {"drive_only", ValueKind::Boolean},
                                     {"listed_folders_only", ValueKind::Boolean}});
            break;
    }
    (void)src;
    if (!f.Check(keys)) return;
    Required(f, {"name"});
    VariableModel v;
    v.name = f.Text("name");
    // Three characters is the shortest valid name, such as "<A>"; "<>" is refused. Testing the
    // size first also keeps front() and back() off an empty string.
    if (v.name.size() < 3 || v.name.front() != '<' || v.name.back() != '>')
        f.Fail("name", "is a placeholder in angle brackets, such as \"<MyValue>\"");
    v.kind = f.Choice("kind", kVariableKinds, 0);
    v.source = source;
    // Both spellings end up in defaultText, and the message names the key the project used.
    const char* defaultKey = source == 0xFFFFFFFFu ? "value" : "default";
    if (const toml::node* d = f.Node(defaultKey)) NodeText(f.problem, *d, f.section + " " + defaultKey, v.defaultText);
    bool number = v.kind == 1;
    switch (source) {
        case 0: {
            Required(f, {"root", "key"});
            // The three source fields are shared by all lookups, so the root code is kept as
            // decimal text in sourceFile: HKLM, 0x80000002, becomes "2147483650".
            v.sourceFile = std::to_string(f.Choice("root", RootKeyNames(), 0x80000002u));
            v.sourceLocation = f.Text("key");
            v.sourceKey = f.Text("value_name");
            bool exists = f.Bool("test_exists"), valueExists = f.Bool("test_value_exists");
            // An existence test yields a number, so it does not fit a text variable. The message
            // names test_exists even when test_value_exists is the one set.
            if ((exists || valueExists) && !number) f.Fail("test_exists", "needs kind = \"number\"");
            if (exists && valueExists) f.Fail("test_value_exists", "cannot be set together with test_exists");
            v.sourceFlags = (exists ? (uint32_t)kVarTestExists : 0u) | (valueExists ? (uint32_t)kVarTestValueExists : 0u);
            break;
        }
        case 1: {
            Required(f, {"file", "section", "key"});
            v.sourceFile = f.Text("file");
            v.sourceLocation = f.Text("section");
            v.sourceKey = f.Text("key");
            bool exists = f.Bool("test_exists");
            if (exists && !number) f.Fail("test_exists", "needs kind = \"number\"");
            v.sourceFlags = exists ? (uint32_t)kVarTestExists : 0u;
            break;
        }
        case 2: {
            Required(f, {"file"});
            v.sourceFile = f.Text("file");
            if (const toml::node* folders = f.Node("folders"))
                for (const toml::node& e : *folders->as_array()) {
                    std::string folder;
                    if (!e.is_string()) f.problem.At(e, f.section + " folders: each folder is a string");
                    else NodeText(f.problem, e, f.section + " folders", folder);
                    // Folders are joined with the same <\0> marker as multi_sz data: two folders
                    // "C:\A" and "C:\B" give "C:\A<\0>C:\B".
                    v.sourceLocation += (v.sourceLocation.empty() ? "" : "<\\0>") + folder;
                }
            // These two flags may be combined, unlike the registry tests above.
            v.sourceFlags = (f.Bool("drive_only") ? (uint32_t)kVarDriveOnly : 0u) |
                            (f.Bool("listed_folders_only") ? (uint32_t)kVarListedFoldersOnly : 0u);
            break;
        }
    }
    toc.variables.push_back(v);
}

// ---------------------------------------------------------------- actions, prerequisites

void ReadAction(Fields& f, TocModel& toc) {
    if (!f.Check({{"type", ValueKind::String}, {"target", ValueKind::String}, {"parameters", ValueKind::String},
                  {"folder", ValueKind::String}, {"phase", ValueKind::Code}, {"repeat", ValueKind::Any},
                  {"finish_actions_first", ValueKind::Boolean}, {"condition", ValueKind::Table}}))
        return;
    Required(f, {"type", "phase"});
    ActionModel a;
    a.Type = f.Choice("type", kActionTypes, 0);
    a.Target = f.Text("target");
    a.Parameters = f.Text("parameters");
    a.Folder = f.Text("folder");
    a.Phase = f.Code("phase", PhaseNames(), 65535, 0);
    // 0xFFFFFFFF is reserved for "unlimited", which is why a count stops at 0xFFFFFFFE. Any other
    // string is refused, and without the key the model's own initial value stays.
    if (const toml::node* r = f.Node("repeat")) {
        const auto* s = r->as_string();
        if (s && s->get() == "unlimited") a.Repeat = 0xFFFFFFFFu;
        else if (r->is_integer()) a.Repeat = f.Number("repeat", 1, 0xFFFFFFFEll, 1);
        else f.Fail("repeat", "is a count of 1 or more, or \"unlimited\"");
    }
    if (f.Bool("finish_actions_first")) {
        if (a.Type != 5) f.Fail("finish_actions_first", "applies to type = \"abort\" only");
        a.Flags |= 1;
    }
    // Question (7) and input (8) reuse the Folder field for the name of the variable that receives
    // the answer.
    if ((a.Type == 7 || a.Type == 8) && a.Folder.empty()) f.Fail("folder", "names the variable that takes the answer");
    if (a.Type == 9 && a.Target.empty()) f.Fail("target", "names the variable to set");
    a.Condition = ReadCondition(f);
    toc.actions.push_back(a);
}

// Versions the runtime knows for each component (empty: any text).
const std::vector<const char*>& KnownVersions(uint32_t kind) {
    // The lists are static because callers get a reference to them, which must outlive the call.
    static const std::vector<const char*> dotnet = {"1.0", "1.1"};
    static const std::vector<const char*> htmlhelp = {"1.0", "1.1", "1.1a", "1.1b", "1.2", "1.21",
                                                      "1.21a", "1.22", "1.3", "1.31", "1.32", "1.33"};
    static const std::vector<const char*> mdac = {"2.5", "2.6", "2.7", "2.8"};
    static const std::vector<const char*> directx = {"7.0", "8.0", "8.1", "9.0"};
    static const std::vector<const char*> any;
    switch (kind) {
        case 1: return dotnet;
        case 3: return htmlhelp;
        case 4: return mdac;
        case 5: return directx;
        // Java (2) lands here, and its empty list tells ReadPrerequisite to accept any version
        // text.
        default: return any;
    }
}

void ReadPrerequisite(Fields& f, Project& project) {
    TocModel& toc = project.toc;
    if (!f.Check({{"component", ValueKind::String}, {"delivery", ValueKind::String},
                  {"version", ValueKind::String}, {"title_suffix", ValueKind::String},
                  {"source", ValueKind::String}, {"condition", ValueKind::Table},
                  {"file", ValueKind::String}, {"sha256", ValueKind::String}}))
        return;
    Required(f, {"component", "version"});
    PrerequisiteModel p;
    PrerequisiteCarry carry;
    p.componentKind = f.Choice("component", kComponents, 1);
    p.delivery = f.Choice("delivery", kDelivery, 0);
    p.requiredVersion = f.Text("version");
    const auto& known = KnownVersions(p.componentKind);
    // Starts true when there is no list. Otherwise the text must equal an entry exactly: for
    // directx "9.0" passes, while "9" and "9.0c" do not.
    bool ok = known.empty();
    std::string list;
    for (const char* v : known) {
        ok = ok || p.requiredVersion == v;
        list += (list.empty() ? "" : ", ") + std::string(v);
    }
    if (!ok) f.Fail("version", "is not one this component knows: " + list);
    p.titleSuffix = f.Text("title_suffix");
    p.source = f.Text("source");
    if (p.delivery == 0) {
        // The installer is either carried (`file`) or named (`source`).
        if (f.Has("file") == f.Has("source")) f.Fail(nullptr, "delivery \"run\" takes one of 'file' and 'source'");
        if (f.Has("sha256")) f.Fail("sha256", "is only for delivery \"download\"");
        // For a carried installer the source becomes the bare file name: "redist/setup.exe" gives
        // "setup.exe". With no '/' in the key, find_last_of returns npos, adding 1 wraps to 0, and
        // the whole key is used.
        carry.file = ProjectFileKey(f, project, "file");
        if (!carry.file.empty()) p.source = carry.file.substr(carry.file.find_last_of('/') + 1);
    } else {
        // A download runs only when its SHA-256 is the one stored here.
        if (!f.Has("source")) f.Fail(nullptr, "'source' is required (the download address)");
        if (f.Has("file")) f.Fail("file", "is only for delivery \"run\"");
        // A local buffer, so that carry.sha256 is filled only after the 64 digits have parsed and
        // stays empty otherwise.
        uint8_t digest[32];
        if (!f.Has("sha256")) f.Fail(nullptr, "'sha256' is required for delivery \"download\"");
        else if (!ParseSha256Hex(f.Text("sha256").c_str(), digest))
            f.Fail("sha256", "must be 64 hexadecimal digits");
        else carry.sha256.assign(digest, digest + 32);
    }
    p.condition = ReadCondition(f);
    toc.prerequisites.push_back(p);
    // Both lists get one entry per prerequisite, so the same index finds the record and what is
    // carried for it. Adding to one without the other would shift the later entries.
    project.resources.prerequisites.push_back(carry);
}

}  // namespace

// Takes the whole Project rather than its TocModel because ReadPrerequisite also writes to the
// resources. A false result may leave some records already appended.
bool ReadTocRecords(const toml::table& root, Project& p, Problem& pr) {
    TocModel& toc = p.toc;
    EachTable(root, "registry", pr, [&](Fields& f) { ReadRegistry(f, toc); });
    EachTable(root, "shortcut", pr, [&](Fields& f) { ReadShortcut(f, toc); });
    EachTable(root, "ini", pr, [&](Fields& f) { ReadIni(f, toc); });
    EachTable(root, "text_edit", pr, [&](Fields& f) { ReadTextEdit(f, toc); });
    EachTable(root, "file_operation", pr, [&](Fields& f) { ReadFileOperation(f, toc); });
    EachTable(root, "variable", pr, [&](Fields& f) { ReadVariable(f, toc); });
    EachTable(root, "action", pr, [&](Fields& f) { ReadAction(f, toc); });
    EachTable(root, "prerequisite", pr, [&](Fields& f) { ReadPrerequisite(f, p); });
    return pr.ok();
}
