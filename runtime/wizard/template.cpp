/*
 * Turns the bytes of a dialog template into a PageTemplate and adapts it to the running system.
 * ParseTemplate checks the magic, then reads the version, bindings, header and controls through
 * one shared reader, so each step starts where the last one stopped. The first failed read ends
 * the parse and empties the result. Language selection, colour conversion and scaling run only
 * after the whole template has been read. The remaining functions look up a page record by type
 * and take a hyperlink's caption and target out of a text.
 */
#include "wizard/template.h"

#include <cassert>
#include <cstring>

#include "foundation/be_reader.h"
#include "package/resource_records.h"
#include "wizard/template_layout.h"

namespace {

typedef BigEndianReader Reader;

// Reads the fields of format/dialog_template.h in their order; the first
// read that fails stops every later one.
struct FieldReader {
    // A reference, so the read position carries over from one FieldReader to the next.
    Reader& r;
    bool ok = true;
    void Word(uint32_t& v, const char*) { ok = ok && r.U32(v); }
    void Number(int32_t& v, const char*) { ok = ok && r.I32(v); }
    void Half(uint16_t& v, const char*) { ok = ok && r.U16(v); }
    void Text(ByteString& t, const char*) { ok = ok && r.Text(t); }
    // Consumes four bytes and drops the value, which keeps the fields after it aligned.
    void Skip(const char*) {
        uint32_t skipped;
        ok = ok && r.U32(skipped);
    }
};

bool ReadBindings(Reader& r, PtrArray& bindings) {
    uint32_t count;
    if (!r.Count(count, dlg::kBindingMinBytes)) return false;
    FieldReader f{r};
    for (uint32_t i = 0; f.ok && i < count; i++) {
        ValueBinding* b = new ValueBinding;
        // The array takes the binding before its fields are read; if one fails halfway,
        // PageTemplate::Clear still finds and deletes it.
        bindings.Insert(b, -1);
        dlg::TemplateBindingFields(*b, f);
    }
    return f.ok;
}

bool ReadHeader(Reader& r, TemplateHeader& h) {
    FieldReader f{r};
    dlg::TemplateHeaderFields(h, f);
    return f.ok;
}

// The version goes to the field list as well as to the check below, because a control's layout
// depends on it.
bool ReadControl(Reader& r, uint32_t version, TemplateControl& c) {
    FieldReader f{r};
    dlg::TemplateControlFields(c, version, f);
    if (!f.ok) return false;
    // List boxes of older versions get the system window colours as special values, which
    // PrepareControl later turns into real ones.
    if (version < dlg::kFirstVersionWithListColours && c.Kind == kKindListBox) {
        c.TextColour = kColourWindowText;
        c.BackColour = kColourWindow;
    }
    // Taken after the list box defaults and before PrepareControl, so it can still hold a special
    // value when TextColour no longer does.
    c.SavedTextColour = c.TextColour;
    return true;
}

// Changes the control in place, so it must run once per parsed control: a second pass would scale
// the rectangle again.
void PrepareControl(TemplateControl& c, const TemplatePreparation& prep) {
    if (c.Kind == kKindStatic && c.Subtype == kStaticClearedText)
        c.Text.Clear();
    else if (c.Text.Length != 0)
        SelectLanguageSection(c.Text, prep.LanguageId);
    c.TextColour = ConvertTemplateColour(c.TextColour, prep);
    c.BackColour = ConvertTemplateColour(c.BackColour, prep);
    ScaleControl(c.X, c.Y, c.Width, c.Height, prep.DpiScale);
}

// The text between `open` and `close` (searched from `open` on); false
// when either is missing.
bool Section(const ByteString& text, const char* open, const char* close, ByteString& out) {
    // For "<LangID=7>Hallo</LangID=7>" the opening tag is at 0 and is 10 long, the closing tag is
    // at 15, and the 5 bytes between are copied. Adjacent tags give an empty text and still count
    // as found.
    uint32_t start = text.Find(open, 0, true);
    if (start == kNotFound) return false;
    uint32_t from = start + (uint32_t)strlen(open);
    uint32_t end = text.Find(close, start, true);
    if (end == kNotFound) return false;
    assert(end >= from);  // the closing tag begins "</", the opening one "<L"
    out.AssignBytes(text.Data + from, end - from);
    return true;
}

// The quoted value after `marker` (`marker` ends with the opening quote),
// searched from `from` in any case; `next` is the index after the closing quote.
bool Quoted(const ByteString& text, const char* marker, uint32_t from, ByteString& out, uint32_t& next) {
    uint32_t at = text.Find(marker, from, false);
    if (at == kNotFound) return false;
    uint32_t start = at + (uint32_t)strlen(marker);
    // The first quote after the marker ends the value; there is no escape, so a value cannot
    // contain a quote itself.
    uint32_t end = text.FindByte('"', start);
    if (end == kNotFound) return false;
    out.AssignBytes(text.Data + start, end - start);
    next = end + 1;
    return true;
}

}  // namespace

PageTemplate::~PageTemplate() { Clear(); }

// The arrays hold plain pointers, so the objects are deleted before the arrays are emptied. The
// header goes back to its defaults, which leaves the template ready to be filled again.
void PageTemplate::Clear() {
    for (int32_t i = 0; i < Bindings.Count; i++) delete Binding(i);
    for (int32_t i = 0; i < Controls.Count; i++) delete Control(i);
    Bindings.Clear();
    Controls.Clear();
    Header = TemplateHeader();
}

// Contract: `data` is untrusted. Returns kTemplateOk with `out` filled, or a
// negative code with `out` empty; never reads outside data.Data[0..Length).
int32_t ParseTemplate(const ByteString& data, PageTemplate& out, const TemplatePreparation* prep) {
    out.Clear();
    if (!data.StartsWith(dlg::kMagic)) return kTemplateBadMagic;
    Reader r{data, dlg::kMagicLength};
    // Read on its own first, since it decides whether bindings follow and how small a control can
    // be.
    bool ok = r.U32(out.Header.Version);
    if (ok && out.Header.Version >= dlg::kFirstVersionWithBindings) ok = ReadBindings(r, out.Bindings);
    ok = ok && ReadHeader(r, out.Header);
    uint32_t count = 0;
    // The smallest size of a control in this version bounds the count, so a huge count fails here
    // and not in the loop.
    ok = ok && r.Count(count, dlg::ControlMinBytes(out.Header.Version));
    for (uint32_t i = 0; ok && i < count; i++) {
        TemplateControl* c = new TemplateControl;
        out.Controls.Insert(c, -1);
        ok = ReadControl(r, out.Header.Version, *c);
    }
    if (!ok) {
        out.Clear();
        return kTemplateDamaged;
    }
    if (prep) {
        ScalePageSize(out.Header.Width, out.Header.Height, prep->DpiScale);
        SelectLanguageSection(out.Header.Caption, prep->LanguageId);
        for (int32_t i = 0; i < out.Controls.Count; i++) PrepareControl(*out.Control(i), *prep);
    }
    return kTemplateOk;
}

// The first match wins when several records share a type. A found index is zero or more and
// kTemplateNoPage is negative, so callers can test the sign.
int32_t FindTemplateOfType(const PtrArray& pages, uint32_t type) {
    for (int32_t i = 0; i < pages.Count; i++) {
        const PageRecord* p = (const PageRecord*)pages.At(i);
        if (p->Type == type) return i;
    }
    return kTemplateNoPage;
}

// With language 7, "<LangID=1>Next</LangID=1>" has no section of its own and becomes "Next"
// through the fallback. The section is copied to `part` first, because it is cut out of the very
// text that is then replaced.
void SelectLanguageSection(ByteString& text, uint32_t languageId) {
    ByteString open, close, part;
    open.Format("<LangID=%d>", (int32_t)languageId);
    close.Format("</LangID=%d>", (int32_t)languageId);
    if (Section(text, open.CStr(), close.CStr(), part) || Section(text, "<LangID=1>", "</LangID=1>", part))
        text.Assign(part);
}

bool ParseHyperlink(const ByteString& text, ByteString& caption, ByteString& target) {
    static const char kPrefix[] = "hyperlink:";
    const uint32_t prefixLength = sizeof kPrefix - 1;
    // Requiring position 0 rejects both a prefix further in and one that is absent, since
    // kNotFound is not 0 either.
    if (text.Length < prefixLength || text.Find(kPrefix, 0, false) != 0) return false;
    ByteString shown, link;
    uint32_t next;
    if (!Quoted(text, "text=\"", prefixLength, shown, next)) return false;
    // Starts after the closing quote of the caption, so a "link=" inside the caption is not taken
    // for the marker. Both values stay in locals until this succeeds, which keeps the outputs
    // untouched on failure.
    if (!Quoted(text, "link=\"", next, link, next)) return false;
    caption.Assign(shown);
    target.Assign(link);
    return true;
}

// An ordinary COLORREF has a zero top byte and so cannot equal one of the special values.
uint32_t ConvertTemplateColour(uint32_t colour, const TemplatePreparation& prep) {
    switch (colour) {
        case kColourWindowText: return prep.WindowText;
        case kColourWindow: return prep.Window;
        case kColourButtonFace: return prep.ButtonFace;
        default: return colour;
    }
}
