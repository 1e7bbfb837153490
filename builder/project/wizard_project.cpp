// Reading the [wizard] section (builder/project/wizard.h): the wizard
// bitmap, the page list, template files checked with the setup's own
// reader and page descriptions read into template fields.
#include <cstdio>
#include <set>

#include "format/resource_layout.h"
#include "project/bitmap_rewrite.h"
#include "project/dialog_names.h"
#include "project/project.h"
#include "project/project_toc.h"
#include "project/wizard.h"

// Used when the project gives no page list. It holds the progress page, so this path meets the
// rule checked at the end of ReadWizardSection, which returns before that check for the default
// list.
const std::vector<uint32_t> kDefaultPageList = {kProgressPageType};

namespace {

// Stands for a control without an `id`. Many controls of one page may carry it: the uniqueness
// check skips it, and `variable` refuses it, also when a project writes 65535 itself.
const uint32_t kNoControlId = 0xFFFF;
const uint32_t kCaptionHeight = 18;  // a page's height includes its caption

// Serves three purposes: it checks the built-in descriptions, it is merged into the keys ReadPage
// accepts, and it decides whether a page counts as described. A key added here is therefore also
// refused beside `template`. The style keys are Any because StyleKey takes an integer or an array.
const std::vector<KeySpec> kPageDescriptionKeys = {
    {"caption", ValueKind::String},   {"width", ValueKind::Integer},    {"height", ValueKind::Integer},
    {"font", ValueKind::String},      {"font_size", ValueKind::Integer}, {"font_bold", ValueKind::Boolean},
    {"font_italic", ValueKind::Boolean}, {"alignment", ValueKind::Code}, {"x", ValueKind::Integer},
    {"y", ValueKind::Integer},        {"style", ValueKind::Any},        {"ex_style", ValueKind::Any},
    {"page_id", ValueKind::Integer},  {"control", ValueKind::ArrayOfTables},
};

const std::vector<KeySpec> kControlKeys = {
    {"kind", ValueKind::Code},         {"subtype", ValueKind::Code},        {"id", ValueKind::Integer},
    {"x", ValueKind::Integer},         {"y", ValueKind::Integer},           {"width", ValueKind::Integer},
    {"height", ValueKind::Integer},    {"text", ValueKind::String},         {"items", ValueKind::Array},
    {"link", ValueKind::String},       {"bold", ValueKind::Boolean},        {"required", ValueKind::Boolean},
    {"text_colour", ValueKind::String}, {"background_colour", ValueKind::String},
    {"variable", ValueKind::String},   {"browse", ValueKind::String},       {"browse_target", ValueKind::Integer},
    {"image", ValueKind::Code},        {"style", ValueKind::Any},           {"ex_style", ValueKind::Any},
};

// A text already converted to Windows-1252 (Fields::Text) as stored bytes.
ByteString Ansi(const std::string& s) { return ByteString::FromBytes(s.data(), (uint32_t)s.size()); }

// The names of a style table, for messages.
std::string Names(const StyleName* table, uint32_t count) {
    std::string s;
    for (uint32_t i = 0; i < count; i++) s += std::string(s.empty() ? "" : ", ") + table[i].name;
    return s;
}

// A style key: an integer is the whole word; an array of names applies each
// name's bits to `word` (which starts as the default) in order.
void StyleKey(Fields& f, const char* key, const std::vector<std::pair<const StyleName*, uint32_t>>& tables,
              bool forbidEngineBit, uint32_t& word) {
    // An absent key leaves `word` at the default the caller put in it, and so does an empty array.
    const toml::node* n = f.Node(key);
    if (!n || !f.problem.ok()) return;
    if (const auto* i = n->as_integer()) {
        int64_t v = i->get();
        // The range is checked on the signed 64-bit value, since the cast to 32 bits below would
        // silently drop the high bits: 0x100000001 would become 1.
        if (v < 0 || v > 0xFFFFFFFFll) return f.Fail(key, "is outside 0 .. 0xFFFFFFFF");
        if (forbidEngineBit && (v & kExStyleEngineBit))
            return f.Fail(key, "sets bit 31, the setup's own bit: write `bold` or `required`");
        word = (uint32_t)v;
        return;
    }
    // The list of valid names is built before it is needed, because both messages below quote it.
    // A table with count 0 adds nothing, which is how a caller offers no names at all.
    std::string all;
    for (const auto& t : tables)
        if (t.second) all += (all.empty() ? "" : ", ") + Names(t.first, t.second);
    const toml::array* list = n->as_array();
    if (!list) return f.Fail(key, "must be an integer or an array of names (" + all + ")");
    for (const toml::node& e : *list) {
        // Names match exactly, including case, and the first match wins, so an earlier table takes
        // precedence over a later one holding the same name.
        const StyleName* found = nullptr;
        if (const auto* s = e.as_string())
            for (const auto& t : tables)
                for (uint32_t k = 0; k < t.second && !found; k++)
                    if (s->get() == t.first[k].name) found = &t.first[k];
        if (!found) {
            f.problem.At(e, f.section + " " + key + ": " +
                                (e.is_string() ? "\"" + e.as_string()->get() + "\" is not" : std::string("each entry must be")) +
                                " one of " + (all.empty() ? std::string("(no names for this kind)") : all));
            return;
        }
        // Clearing before setting lets names that share a field replace each other. If two names
        // both clear 0x3 and set 0x1 and 0x2, listing them in that order leaves 0x2, where a plain
        // OR would leave 0x3.
        word = (word & ~found->clear) | found->set;
    }
}

// A colour: a special name, or "#RRGGBB".
uint32_t ColourKey(Fields& f, const char* key, uint32_t def, bool transparentAllowed) {
    const toml::node* n = f.Node(key);
    if (!n) return def;
    if (const auto* s = n->as_string())
        for (const NamedValue& v : kColourNames)
            if (s->get() == v.name) {
                // The name is in the shared colour table, so a key that cannot take it has to
                // refuse it here; ReadControl allows it for the background only.
                if (v.value == kColourTransparent && !transparentAllowed) {
                    f.Fail(key, "cannot be \"transparent\" (only a background can)");
                    return def;
                }
                return v.value;
            }
    // A string without a leading # can only be a misspelt name, so the message lists the names.
    // Everything else, including a value that is not a string, goes to Colour.
    if (const auto* s = n->as_string(); s && (s->get().empty() || s->get()[0] != '#')) {
        f.Fail(key, "must be \"#RRGGBB\" or one of " + NameList(kColourNames));
        return def;
    }
    return f.Colour(key, def);
}

// A text that may sit between double quotes of a hyperlink.
bool Unquoted(Fields& f, const char* key, const std::string& s) {
    if (s.find('"') == std::string::npos) return true;
    f.Fail(key, "holds a double quote, which would end the hyperlink's text early");
    return false;
}

// A control as read, with what the page-wide checks need afterwards.
struct ControlRead {
    TemplateControl c;
    bool hasBrowse = false;
    // Meaningful only when hasBrowse is true. It is kept apart from the packed Action word so that
    // the page-wide check can compare it with the ids.
    uint32_t browseTarget = 0;
};

// One [[wizard.page.control]] table into r.c (its binding, when it has a
// variable, appended to out.bindings). False with the problem set.
bool ReadControl(Problem& pr, const toml::table& t, const std::string& section, DialogModel& out,
                 ControlRead& r) {
    Fields f(pr, t, section);
    if (!f.Check(kControlKeys)) return false;
    TemplateControl& c = r.c;
    if (!f.Has("kind")) {
        f.Fail("kind", "is required: " + NameList(ControlKindNames()));
        return false;
    }
    c.Kind = f.Code("kind", ControlKindNames(), kLastControlKind, 0);
    if (!pr.ok()) return false;
    // Zero lies within the range Code accepts above, so it has to be refused separately before the
    // lookup.
    if (c.Kind == kKindNone) {
        f.Fail("kind", "0 names no window class: " + NameList(ControlKindNames()));
        return false;
    }
    // The result is dereferenced unchecked, so each code from 1 to kLastControlKind needs an entry
    // in the kind table. Raising that limit without adding the entry breaks this line.
    const ControlKindInfo& k = *FindControlKind(c.Kind);
    // A missing size does not return at once; the result is taken from the problem at the end of
    // the function.
    for (const char* key : {"width", "height"})
        if (!f.Has(key)) f.Fail(key, "is required");
    // Only a static has subtype names; the other kinds take a plain number. The link, style and
    // image steps below depend on this value.
    c.Subtype = c.Kind == kKindStatic ? f.Code("subtype", kStaticSubtypeNames, 0xFFFFFFFFll, 0)
                                      : f.Number("subtype", 0, 0xFFFFFFFFll, 0);
    c.Id = f.Number("id", 0, 0xFFFF, kNoControlId);
    c.X = (int32_t)f.Number("x", -32768, 32767, 0);
    c.Y = (int32_t)f.Number("y", -32768, 32767, 0);
    c.Width = (int32_t)f.Number("width", 0, 32767, 0);
    c.Height = (int32_t)f.Number("height", 0, 32767, 0);

    std::string text = f.Text("text");
    // The items become the control's text, so `text` may not be given too. The separator depends
    // on the index and not on the text so far, which keeps an empty first item as a line: "a" and
    // "b" give a, CR LF, b.
    if (f.Has("items")) {
        if (c.Kind != kKindListBox && c.Kind != kKindComboBox)
            f.Fail("items", "is for a listbox or a combobox (one item per entry)");
        else if (f.Has("text"))
            f.Fail("items", "and `text` exclude each other (the items are the text, one per line)");
        const toml::array* items = f.Node("items")->as_array();
        for (size_t i = 0; items && pr.ok() && i < items->size(); i++) {
            std::string item;
            if (!(*items)[i].is_string()) pr.At((*items)[i], section + " items: each item must be a string");
            else if (NodeText(pr, (*items)[i], section + " items", item))
                text += (i ? "\r\n" : "") + item;
        }
    }
    // A link is stored inside the text itself: text Site with link L becomes hyperlink:text="Site"
    // link="L". Both parts are checked for quotes first, because the quotes delimit them.
    if (f.Has("link")) {
        std::string link = f.Text("link");
        if (c.Kind != kKindStatic || c.Subtype != 0) f.Fail("link", "is for a static of subtype \"text\"");
        else if (Unquoted(f, "text", text) && Unquoted(f, "link", link))
            text = "hyperlink:text=\"" + text + "\" link=\"" + link + "\"";
    }
    c.Text = Ansi(text);

    // The order matters: the kind's default comes first, then the bits of the static's subtype,
    // then the project's `style`. Names are applied on top of these bits, while an integer
    // replaces them all, including the icon or bitmap bits.
    c.Style = k.style;
    if (c.Kind == kKindStatic && c.Subtype == kStaticIcon) c.Style |= 0x3;   // SS_ICON
    if (c.Kind == kKindStatic && c.Subtype == kStaticBitmap) c.Style |= 0xE;  // SS_BITMAP
    // The kind's own table comes first and so wins over a window style of the same name.
    std::vector<std::pair<const StyleName*, uint32_t>> styles = {{k.styles, k.styleCount}};
    if (k.windowStyles) styles.push_back({kWindowStyles, kWindowStyleCount});
    StyleKey(f, "style", styles, false, c.Style);
    c.ExStyle = k.exStyle;
    // A kind without window styles gets a count of 0, so any name in the array is refused while an
    // integer is still accepted. The true argument refuses bit 31, which only the keys below may
    // set.
    StyleKey(f, "ex_style", {{kControlExStyles, k.windowStyles ? kControlExStyleCount : 0}}, true, c.ExStyle);

    struct EngineKey {
        const char* key;
        EngineBit bit;
        const char* kinds;
    } const engineKeys[] = {{"bold", EngineBit::Bold, "a static"},
                            {"required", EngineBit::Required, "a checkbox, radio, edit or ipaddress"}};
    // Runs after `ex_style`, since an integer there replaces the whole word and would wipe the
    // bit. Both keys set the same bit, whose meaning depends on the kind, so a key that does not
    // fit the kind is refused even when it is false.
    for (const EngineKey& e : engineKeys) {
        if (!f.Has(e.key)) continue;
        bool on = f.Bool(e.key);
        if (k.engineBit != e.bit) f.Fail(e.key, std::string("is for ") + e.kinds);
        else if (on) c.ExStyle |= kExStyleEngineBit;
    }

    c.TextColour = ColourKey(f, "text_colour", k.textColour, false);
    c.BackColour = ColourKey(f, "background_colour", k.backColour, true);

    // An icon or bitmap static shows the default image unless told otherwise, and the other
    // controls show none. This needs Kind and Subtype to be read already.
    bool picture = c.Kind == kKindStatic && (c.Subtype == kStaticIcon || c.Subtype == kStaticBitmap);
    c.ImageId = picture ? dlg::kImageDefault : dlg::kImageNone;
    if (const toml::node* n = f.Node("image")) {
        const std::vector<NamedValue> names = {{"default", (uint32_t)dlg::kImageDefault},
                                               {"none", (uint32_t)dlg::kImageNone}};
        // The upper limit of 0x7FFFFFFF keeps a number given by the project non-negative after the
        // cast to a signed id.
        c.ImageId = (int32_t)f.Code("image", names, 0x7FFFFFFF, (uint32_t)c.ImageId);
        (void)n;
    }

    if (f.Has("variable")) {
        std::string name = f.Text("variable");
        if (!k.hasValue) f.Fail("variable", "is for a control with a value: checkbox, radio, edit, listbox, combobox or ipaddress");
        else if (name.empty()) f.Fail("variable", "must name a variable");
        else if (c.Id == kNoControlId) f.Fail("variable", "needs the control's `id` (the value is read by id)");
        // The binding is appended even if a check above failed; the false result then makes
        // ReadPageDescription stop before it looks at the bindings.
        ValueBinding b;
        b.Name = Ansi(name);
        b.ControlId = c.Id;
        out.bindings.push_back(b);
    }
    if (f.Has("browse") || f.Has("browse_target")) {
        if (c.Kind != kKindButton) f.Fail(f.Has("browse") ? "browse" : "browse_target", "is for a button");
        else if (!f.Has("browse")) f.Fail("browse_target", "needs `browse` (\"folder\" or \"file\")");
        else if (!f.Has("browse_target")) f.Fail("browse", "needs `browse_target`, the id of the control that receives the path");
        // Action packs two values into one word: the browse code in the low bits and the target's
        // id shifted above it. Whether the target exists cannot be decided here, because it may be
        // a control that comes later in the list.
        c.Action = f.Choice("browse", kBrowseNames, 0);
        r.browseTarget = f.Number("browse_target", 0, dlg::kActionTargetMax, 0);
        r.hasBrowse = true;
        c.Action |= r.browseTarget << dlg::kActionTargetShift;
    }
    return pr.ok();
}

}  // namespace

const std::vector<KeySpec>& PageDescriptionKeys() { return kPageDescriptionKeys; }

// Does not check the key names or value types itself: ReadPage and DefaultPageDialog both run
// Check with the description keys first, and the as_table() dereferences below rely on that.
// `type` only supplies the default page id.
bool ReadPageDescription(Problem& pr, const toml::table& t, const std::string& section, uint32_t type,
                         DialogModel& out) {
    // Starts from an empty model, because ReadControl appends to out.bindings and would otherwise
    // add to those of an earlier read.
    out = DialogModel();
    Fields f(pr, t, section);
    TemplateHeader& h = out.header;
    h.Version = dlg::kLastVersion;
    h.Caption = Ansi(f.Text("caption"));
    h.Width = (int32_t)f.Number("width", 1, 32767, 500);
    // The height includes the caption, so the minimum of 19 leaves one unit below it; the default
    // of 380 leaves 362.
    h.Height = (int32_t)f.Number("height", kCaptionHeight + 1, 32767, 380);
    h.FontFace = Ansi(f.Text("font", "Tahoma"));
    h.FontSize = (uint16_t)f.Number("font_size", 1, 1000, 8);
    h.FontFlags = (uint16_t)((f.Bool("font_bold") ? dlg::kFontBold : 0) | (f.Bool("font_italic") ? dlg::kFontItalic : 0));
    h.Alignment = f.Code("alignment", kAlignmentNames, dlg::kLastAlignment, 4);
    h.X = (int32_t)f.Number("x", -32768, 32767, 0);
    h.Y = (int32_t)f.Number("y", -32768, 32767, 0);
    h.Style = kDefaultPageStyle;
    // This differs from a control, where names add to the kind's default. With names the page
    // starts from 0 and has just the bits listed, an integer replaces the word anyway, and without
    // the key the default stays.
    if (f.Node("style") && f.Node("style")->is_array()) h.Style = 0;  // names replace the default
    StyleKey(f, "style", {{kPageStyles, kPageStyleCount}}, false, h.Style);
    // Names build on the header's initial value. Bit 31 is not refused here, as it is for a
    // control.
    StyleKey(f, "ex_style", {{kPageExStyles, kPageExStyleCount}}, false, h.ExStyle);
    h.PageId = f.Number("page_id", 0, 0xFFFFFFFFll, type);
    // Stops before the controls, so a fault in the page's own keys is reported ahead of any fault
    // in a control.
    if (!pr.ok()) return false;

    std::vector<ControlRead> read;
    if (const toml::array* list = t["control"].as_array()) {
        int index = 0;
        for (const toml::node& n : *list) {
            ControlRead r;
            std::string name = section + " control #" + std::to_string(++index);
            if (!ReadControl(pr, *n.as_table(), name, out, r)) return false;
            read.push_back(r);
        }
    }
    // Ids: unique (the page classes find their controls by id), and every
    // browse target one of them.
    std::set<uint32_t> ids;
    // The loop above returns at the first control that fails, so read[i] comes from entry i of
    // this list, and messages can point at the right table. Without controls the pointer is null,
    // but `read` is then empty and it is not used.
    const toml::array* list = t["control"].as_array();
    for (size_t i = 0; i < read.size(); i++) {
        uint32_t id = read[i].c.Id;
        if (id != kNoControlId && !ids.insert(id).second) {
            Fields cf(pr, *(*list)[i].as_table(), section + " control #" + std::to_string(i + 1));
            cf.Fail("id", std::to_string(id) + " is taken by an earlier control of the page");
            return false;
        }
    }
    // A second pass, once all ids are known, lets a button name a control that comes after it. A
    // button may not target itself, and a control without an id cannot be a target because 0xFFFF
    // never enters the set.
    for (size_t i = 0; i < read.size(); i++) {
        if (!read[i].hasBrowse) continue;
        uint32_t target = read[i].browseTarget;
        Fields cf(pr, *(*list)[i].as_table(), section + " control #" + std::to_string(i + 1));
        if (!ids.count(target) || target == read[i].c.Id)
            cf.Fail("browse_target", std::to_string(target) + " is not the id of another control of the page");
    }
    // Names are compared as stored bytes, so two spellings that differ in case count as two
    // variables. The first duplicate ends the search.
    std::set<std::string> bound;
    for (const ValueBinding& b : out.bindings)
        if (!bound.insert(std::string((const char*)b.Name.Data, b.Name.Length)).second) {
            f.Fail("control", "binds the variable " + std::string((const char*)b.Name.Data, b.Name.Length) +
                                  " to two controls");
            break;
        }
    for (const ControlRead& r : read) out.controls.push_back(r.c);
    return pr.ok();
}

// Returns false both when the type has no built-in text and when that text does not read. Faults
// go to a local Problem, so the caller has to report the failure in its own words.
bool DefaultPageDialog(uint32_t type, DialogModel& out) {
    const char* text = DefaultPageText(type);
    if (!text) return false;
    toml::parse_result parsed = toml::parse(std::string_view(text));
    if (!parsed) return false;
    Problem pr{"built-in " + PageTypeName(type) + " page", ""};
    Fields f(pr, parsed.table(), "[[wizard.page]]");
    if (!f.Check(kPageDescriptionKeys)) return false;
    return ReadPageDescription(pr, parsed.table(), "[[wizard.page]]", type, out);
}

KeySpec WizardTopLevelKey() { return {"wizard", ValueKind::Table}; }

namespace {

// A template file: its bytes, read with the setup's own reader. On a fault
// the problem is set at the `template` key ("template \"NAME\": REASON").
void ReadTemplateFile(Fields& f, Problem& pr, const std::string& path, Bytes& bytes) {
    // The bytes stay empty for an empty path, and no problem is set here in that case.
    bytes.clear();
    if (path.empty()) return;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    struct Fault {
        int32_t code;
        const char* reason;
    } const faults[] = {
        {kTemplateBadMagic, "wrong magic: a page template starts with \"RTT\""},
        {kTemplateDamaged, "damaged: it ends early, or a count or length runs past the end of the file"},
    };
    const toml::node* n = f.Node("template");
    std::string message = "template \"" + f.Text("template") + "\": ";
    // Checked before parsing, which also keeps the size within what the cast to 32 bits below can
    // hold.
    if (bytes.size() > layout::res::kMaxPageTemplate) {
        message += "larger than the " + std::to_string(layout::res::kMaxPageTemplate) + " bytes the setup reads";
        return n ? pr.At(*n, message) : f.Fail("template", message);
    }
    // The parsed form serves only as a check and is dropped; the caller keeps the raw bytes.
    PageTemplate parsed;
    int32_t rc = ParseTemplate(ByteString::FromBytes(bytes.data(), (uint32_t)bytes.size()), parsed, nullptr);
    if (rc == kTemplateOk) return;
    // Used for a parser code that has no entry in the table above.
    const char* reason = "not a page template";
    for (const Fault& t : faults)
        if (t.code == rc) reason = t.reason;
    message += reason;
    if (n) pr.At(*n, message);
    else f.Fail("template", message);
}

// One [[wizard.page]] table into `m`: its type, flags, condition and the
// template from a file, a description or the built-in one.
void ReadPage(Problem& pr, const toml::table& t, const std::string& section, Project& p, PageModel& m) {
    Fields f(pr, t, section);
    // The page's own keys and the description keys are checked as one set, because both sit in the
    // same table. Mixing `template` with a description is sorted out further down.
    std::vector<KeySpec> keys = {{"type", ValueKind::Code}, {"show_once", ValueKind::Boolean},
                                 {"condition", ValueKind::Table}, {"template", ValueKind::String}};
    keys.insert(keys.end(), kPageDescriptionKeys.begin(), kPageDescriptionKeys.end());
    if (!f.Check(keys)) return;
    if (!f.Has("type")) return f.Fail("type", "is required: " + NameList(kPageTypeNames) + " or a number of 15 or more (custom)");
    m.type = f.Code("type", kPageTypeNames, 0x7FFFFFFF, 0);
    if (!pr.ok()) return;
    // Code accepts numbers as well as names, so a number for a standard page is refused here: 15
    // passes as a custom page, while 14 has to be written by name.
    if (f.Node("type")->is_integer() && m.type < kFirstCustomPageType)
        return f.Fail("type", std::to_string(m.type) + ": a standard page is written by name (" + NameList(kPageTypeNames) +
                                  "); a custom page is a number of 15 or more");
    m.showOnce = f.Bool("show_once");
    m.condition = ReadCondition(f);
    // Ends up as the last key in table order that is present, and is used to name the culprit:
    // with `width` and `font` both given beside `template`, the message is about `font`.
    const char* described = nullptr;
    for (const KeySpec& k : kPageDescriptionKeys)
        if (f.Has(k.name)) described = k.name;
    // Three sources in order: a template file, which excludes a description and is kept as raw
    // bytes; a description; or the built-in page. A custom type without built-in text therefore
    // needs one of the first two.
    if (f.Has("template")) {
        if (described) return f.Fail(described, "is part of a page description, which `template` (a template file) replaces");
        m.raw = true;
        std::string path = ProjectFileKey(f, p, "template");
        if (pr.ok()) ReadTemplateFile(f, pr, path, m.templateBytes);
        p.wizard.files.push_back(path);
    } else if (described) {
        // The result can be ignored, since a failure is already in `pr`, which ReadWizardSection
        // checks after each page.
        ReadPageDescription(pr, t, section, m.type, m.dialog);
    } else if (!DefaultPageDialog(m.type, m.dialog)) {
        f.Fail("type", "\"" + PageTypeName(m.type) +
                           "\" has no built-in template: give `template` (a template file) or a page description "
                           "(`width`, `height`, [[wizard.page.control]])");
    }
}

}  // namespace

void ReadWizardSection(const toml::table& root, Project& p, Problem& pr) {
    WizardModel& w = p.wizard;
    // `w` refers to p.wizard, which ReadPage also changes through `p`, so the reset has to come
    // before any page is read.
    w = WizardModel();
    const toml::table* t = root["wizard"].as_table();
    const toml::array* list = t ? (*t)["page"].as_array() : nullptr;
    if (t) {
        Fields f(pr, *t, "[wizard]");
        if (!f.Check({{"bitmap", ValueKind::String}, {"page", ValueKind::ArrayOfTables}})) return;
        std::string path = ProjectFileKey(f, p, "bitmap");
        w.files.push_back(path);
        std::string reason;
        if (pr.ok() && !path.empty() && !LoadBitmap(path, w.bitmap, reason))
            f.Fail("bitmap", "\"" + f.Text("bitmap") + "\": " + reason);
    }
    if (!pr.ok()) return;
    // Reached without a [wizard] section and also with one that sets only the bitmap; both get the
    // default pages.
    if (!list) {
        for (uint32_t type : kDefaultPageList) {
            PageModel m;
            m.type = type;
            if (!DefaultPageDialog(type, m.dialog)) {
                pr.At(toml::source_region{}, "the built-in " + PageTypeName(type) + " page does not read");
                return;
            }
            w.pages.push_back(m);
        }
        return;
    }
    // `t` cannot be null here, because `list` was taken from it.
    Fields f(pr, *t, "[wizard]");
    int index = 0;
    for (const toml::node& n : *list) {
        PageModel m;
        ReadPage(pr, *n.as_table(), "[[wizard.page]] #" + std::to_string(++index), p, m);
        // Returning before the push keeps w.pages[i] in step with entry i of the list, which the
        // check below uses to point at the offending page.
        if (!pr.ok()) return;
        w.pages.push_back(m);
    }
    // The installation runs from the progress page; the uninstaller's
    // template is the last record, after every page the wizard shows.
    bool progress = false;
    for (size_t i = 0; i < w.pages.size(); i++) {
        progress = progress || w.pages[i].type == kProgressPageType;
        // Requiring the last place also rules out a second uninstaller page, since the first of
        // the two would not be last. The order progress, uninstaller passes; uninstaller, progress
        // fails at #1.
        if (w.pages[i].type == kUninstallerPageType && i + 1 != w.pages.size()) {
            Fields pf(pr, *(*list)[i].as_table(), "[[wizard.page]] #" + std::to_string(i + 1));
            return pf.Fail("type", "\"uninstaller\" (the uninstaller's template) must be the last page of the list");
        }
    }
    if (!progress)
        f.Fail("page", "lists no progress page: the installation runs from it (type = \"progress\")");
}
