// Decoding page records for inspect (inspect_pages.h).
#include "inspect/inspect_pages.h"

#include "package/resource_records.h"
#include "inspect/inspect_text.h"
#include "inspect/json_writer.h"
#include "project/dialog_names.h"

namespace {

// Collects each field of the format's lists as text; the names that stand
// for a code get their project-file names.
struct Shower {
    // Filled in the order in which the format's field list calls the methods below, which becomes
    // the order of the output.
    std::vector<ShownField> out;
    const TemplateControl* control = nullptr;  // when showing a control
    // Together with `control` this tells Word() what is being shown, since a field name such as
    // "style" occurs in more than one place. Header set means page styles, control set means
    // control styles, and neither means a binding, whose words stay plain numbers.
    bool header = false;

    void Add(const char* name, const std::string& text, bool number) { out.push_back({name, text, number, ""}); }
    void Number(const int32_t& v, const char* name) {
        std::string n(name);
        // Two values of "image" are codes and not image numbers, so they are shown by name; other
        // values go out as numbers.
        if (n == "image") {
            if (v == dlg::kImageDefault) return Add(name, "default", false);
            if (v == dlg::kImageNone) return Add(name, "none", false);
        }
        Add(name, std::to_string(v), true);
    }
    void Half(const uint16_t& v, const char* name) {
        // Both bits set gives "bold+italic", neither gives "none".
        if (std::string(name) == "font_flags") {
            const BitName bits[] = {{dlg::kFontBold, "bold"}, {dlg::kFontItalic, "italic"}};
            return Add(name, BitNames(v, bits, 2, "+"), false);
        }
        Add(name, std::to_string(v), true);
    }
    // Fills both forms, UTF-8 for JSON and escaped bytes for the text report. Even an empty text
    // has a non-empty quoted form, its two quotes, which is how Line() recognises a stored text.
    void Text(const ByteString& t, const char* name) { out.push_back({name, Cp1252ToUtf8(t), false, QuoteBytes(t)}); }
    void Skip(const char* name) { Add(name, "-", false); }
    void Word(const uint32_t& v, const char* name) {
        std::string n(name);
        if (header) {
            if (n == "style") return Add(name, StyleNames(v, {{kPageStyles, kPageStyleCount}}), false);
            if (n == "ex_style") return Add(name, StyleNames(v, {{kPageExStyles, kPageExStyleCount}}), false);
            // The bound is tested before the table is indexed; a larger alignment falls through to
            // its number.
            if (n == "alignment" && v <= dlg::kLastAlignment) return Add(name, kAlignmentNames[v].name, false);
            return Add(name, std::to_string(v), true);
        }
        if (!control) return Add(name, std::to_string(v), true);
        // Null for a kind the table does not know, so each use of k below has to allow for that.
        const ControlKindInfo* k = FindControlKind(control->Kind);
        if (n == "kind") return Add(name, k ? k->name : "kind " + std::to_string(v), false);
        if (n == "style") {
            std::vector<std::pair<const StyleName*, uint32_t>> tables;
            if (k) tables.push_back({k->styles, k->styleCount});
            // The kind's own styles are looked up together with the general window styles. The
            // latter are left out only for a known kind that does not use them; an unknown kind
            // has just the window styles to go by.
            if (!k || k->windowStyles) tables.push_back({kWindowStyles, kWindowStyleCount});
            return Add(name, StyleNames(v, tables), false);
        }
        if (n == "ex_style") {
            // One bit of the extended style has a meaning that depends on the control kind, so it
            // is taken out before the rest is named. It is shown as "bold", "required" or, without
            // a known meaning, "engine_bit".
            std::string shown = StyleNames(v & ~kExStyleEngineBit, {{kControlExStyles, kControlExStyleCount}});
            if (v & kExStyleEngineBit) {
                const char* what = !k || k->engineBit == EngineBit::None ? "engine_bit"
                                   : k->engineBit == EngineBit::Bold      ? "bold"
                                                                         : "required";
                // With no other bit set the name stands alone. Appending it regardless would join
                // it to whatever StyleNames returns for zero.
                shown = (v & ~kExStyleEngineBit) ? shown + "+" + what : what;
            }
            return Add(name, shown, false);
        }
        // Only a static control has names for its subtypes. Other kinds, and a subtype missing
        // from the table, reach the plain number at the end.
        if (n == "subtype" && control->Kind == kKindStatic)
            for (const NamedValue& s : kStaticSubtypeNames)
                if (s.value == v) return Add(name, s.name, false);
        if (n == "text_colour" || n == "background_colour") return Add(name, ColourName(v), false);
        if (n == "action") {
            // One word packs two values: the action in the bits under kActionMask and its target
            // in the bits from kActionTargetShift up. Zero as a whole means no action. A browse
            // action is shown as "browse name -> target", another one by its number.
            uint32_t action = v & dlg::kActionMask, target = v >> dlg::kActionTargetShift;
            if (v == 0) return Add(name, "none", false);
            for (const NamedValue& b : kBrowseNames)
                if (b.value == action) return Add(name, std::string("browse ") + b.name + " -> " + std::to_string(target), false);
            return Add(name, "action " + std::to_string(action) + " -> " + std::to_string(target), false);
        }
        Add(name, std::to_string(v), true);
    }
};

// The fields as one line of the text report: "name value, name value".
std::string Line(const std::vector<ShownField>& fields) {
    // A field with a quoted form shows that one, so a text containing commas or line breaks cannot
    // be mistaken for further fields.
    std::string s;
    for (const ShownField& f : fields)
        s += (s.empty() ? "" : ", ") + f.name + " " + (f.quoted.empty() ? f.text : f.quoted);
    return s;
}

// The fields as members of the open JSON object.
void JsonFields(JsonWriter& j, const std::vector<ShownField>& fields) {
    // `number` is set only for text that std::to_string made from an integer, so std::stoll can
    // parse it.
    for (const ShownField& f : fields) {
        j.Key(f.name.c_str());
        if (f.number) j.Number(std::stoll(f.text));
        else j.Utf8(f.text);
    }
}

// The reader's refusal by name.
const char* TemplateProblem(int32_t rc) {
    return rc == kTemplateBadMagic ? "wrong magic" : rc == kTemplateDamaged ? "damaged" : "unreadable";
}

}  // namespace

std::vector<ShownField> HeaderFieldsShown(const TemplateHeader& h) {
    Shower s;
    s.header = true;
    dlg::TemplateHeaderFields(h, s);
    return s.out;
}

std::vector<ShownField> BindingFieldsShown(const ValueBinding& b) {
    Shower s;
    dlg::TemplateBindingFields(b, s);
    return s.out;
}

// The control must be set before the fields are visited, because Word() reads its Kind to choose
// names. `version` is that of the template's header and goes on to the format's field list.
std::vector<ShownField> ControlFieldsShown(const TemplateControl& c, uint32_t version) {
    Shower s;
    s.control = &c;
    dlg::TemplateControlFields(c, version, s);
    return s.out;
}

// `damaged` says that the caller's read of the records failed. Those that were read are still
// printed, but the result is false. A template that does not parse also makes it false without
// stopping the loop, so one bad page does not hide the next.
bool PrintPageRecords(const PtrArray& pages, bool damaged, FILE* out) {
    bool ok = !damaged;
    std::fprintf(out, "  page records: %d%s\n", pages.Count, damaged ? " (damaged)" : "");
    for (int32_t i = 0; i < pages.Count; i++) {
        const PageRecord* p = (const PageRecord*)pages.At(i);
        std::string condition =
            p->condition ? "on " + BitNames(p->condition->conditionFlags, kConditionBits, kConditionBitCount, "+") +
                               ", " + std::to_string(p->condition->count) + " comparisons"
                         : "none";
        std::fprintf(out, "    #%d %s (type %u), show_once %s, condition %s, template %u bytes\n", i + 1,
                     PageTypeName(p->Type).c_str(), p->Type, p->ShowOnce ? "yes" : "no", condition.c_str(),
                     p->Template.Length);
        // Declared inside the loop, so each page parses into a fresh template.
        PageTemplate t;
        int32_t rc = ParseTemplate(p->Template, t, nullptr);
        if (rc != kTemplateOk) {
            std::fprintf(out, "      template: %s (%d)\n", TemplateProblem(rc), rc);
            ok = false;
            continue;
        }
        std::fprintf(out, "      template version %u: %s\n", t.Header.Version, Line(HeaderFieldsShown(t.Header)).c_str());
        for (int32_t b = 0; b < t.Bindings.Count; b++)
            std::fprintf(out, "      binding: %s\n", Line(BindingFieldsShown(*t.Binding(b))).c_str());
        for (int32_t c = 0; c < t.Controls.Count; c++)
            std::fprintf(out, "      control #%d: %s\n", c + 1,
                         Line(ControlFieldsShown(*t.Control(c), t.Header.Version)).c_str());
    }
    return ok;
}

// Writes its member into the object the caller has open. Unlike PrintPageRecords it is not told
// about a damaged record list; InspectSetupJson checks that result itself.
bool WritePageRecordsJson(const PtrArray& pages, JsonWriter& j) {
    bool ok = true;
    j.Key("pages");
    j.Open('[');
    for (int32_t i = 0; i < pages.Count; i++) {
        const PageRecord* p = (const PageRecord*)pages.At(i);
        j.Open('{');
        j.Field("type", (int64_t)p->Type);
        j.Field("page", PageTypeName(p->Type));
        j.Key("show_once");
        j.Bool(p->ShowOnce != 0);
        j.Key("has_condition");
        j.Bool(p->condition != nullptr);
        j.Field("template_bytes", (int64_t)p->Template.Length);
        PageTemplate t;
        int32_t rc = ParseTemplate(p->Template, t, nullptr);
        if (rc != kTemplateOk) {
            // The page keeps its object, with the problem in place of the template's fields. It
            // must be closed before `continue`, or the next page would end up nested in it.
            j.Field("template_problem", std::string(TemplateProblem(rc)));
            ok = false;
            j.Close('}');
            continue;
        }
        j.Field("version", (int64_t)t.Header.Version);
        JsonFields(j, HeaderFieldsShown(t.Header));
        j.Key("bindings");
        j.Open('[');
        for (int32_t b = 0; b < t.Bindings.Count; b++) {
            j.Open('{');
            JsonFields(j, BindingFieldsShown(*t.Binding(b)));
            j.Close('}');
        }
        j.Close(']');
        j.Key("controls");
        j.Open('[');
        for (int32_t c = 0; c < t.Controls.Count; c++) {
            j.Open('{');
            JsonFields(j, ControlFieldsShown(*t.Control(c), t.Header.Version));
            j.Close('}');
        }
        j.Close(']');
        j.Close('}');
    }
    j.Close(']');
    return ok;
}
