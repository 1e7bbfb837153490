// The page engine's portable decisions (wizard/page_rules.h).
#include "wizard/page_rules.h"

#include "format/toc_bits.h"
#include "text/variables.h"

namespace {

// One row per control kind 0..13.
struct KindRow {
    const char* ClassName;  // null: no window (the drawn bar)
    bool StripsEngineBit;
    bool CanBeRequired;
};
// Row indexes this table with the kind itself, so the order of the rows is part of the data: a row
// inserted in the middle would give every later kind its neighbour's class and flags.
const KindRow kKinds[] = {
    {"", false, false},                // 0
    {"STATIC", true, false},           // 1
    {"BUTTON", true, false},           // 2 push button
    {"BUTTON", true, true},            // 3 check box
    {"BUTTON", true, true},            // 4 radio button
    {"EDIT", true, true},              // 5
    {"RICHEDIT", true, false},         // 6 (RichEdit20A with version 2)
    {"LISTBOX", false, false},         // 7
    {"COMBOBOX", false, false},        // 8
    {"BUTTON", true, false},           // 9 group frame
    {"SysListView32", false, false},   // 10
    {"SysTreeView32", false, false},   // 11
    {nullptr, false, false},           // 12 drawn progress bar
    {"SysIPAddress32", true, true},    // 13
};
const uint32_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// Null stands for a kind past the table. Callers turn that into the empty class, an untouched
// extended style, or "not required".
const KindRow* Row(uint32_t kind) { return kind < kKindCount ? &kKinds[kind] : nullptr; }

}  // namespace

// Contract: see header; unknown kinds make a window of the empty class (as kind 0).
const char* ControlClassName(uint32_t kind, bool richEdit20) {
    // Tested before the table, because the row of this kind holds only the older class name.
    if (kind == kKindRichEdit && richEdit20) return "RichEdit20A";
    const KindRow* r = Row(kind);
    return r ? r->ClassName : "";
}

uint32_t CreationExStyle(uint32_t kind, uint32_t exStyle) {
    const KindRow* r = Row(kind);
    // With the engine's bit 31, kind 5 turns 0x80000200 into 0x00000200, while kind 7 passes it on
    // whole.
    return r && r->StripsEngineBit ? exStyle & ~kExStyleEngineBit : exStyle;
}

bool IsRequiredField(const TemplateControl& c) {
    const KindRow* r = Row(c.Kind);
    return r && r->CanBeRequired && (c.ExStyle & kExStyleEngineBit) != 0;
}

bool WantsBoldFont(const TemplateControl& c) { return c.Kind == kKindStatic && (c.ExStyle & kExStyleEngineBit) != 0; }

int32_t ControlBrushRule(const TemplateControl& c) {
    switch (c.Kind) {
        case kKindStatic:
            // Icon is subtype 3, so subtype 2 gets the background brush, 3 the solid one and 4
            // none.
            if (c.Subtype < kStaticIcon) return kBrushBackground;
            return c.Subtype == kStaticIcon ? kBrushSolid : kBrushNone;
        case kKindButton:
        case kKindCheckBox:
        case kKindRadio:
        case kKindEdit:
        case kKindListBox:
        case kKindGroup:
            return kBrushBackground;
        default:
            return kBrushNone;
    }
}

bool TakesLargeTextLimit(const TemplateControl& c) {
    return c.Kind == kKindRichEdit || (c.Kind == kKindEdit && (c.Style & 0x4u) != 0);
}

uint32_t BarFlagsForStyle(uint32_t style) { return (style & 1u) ? 1u : 2u; }

// Contract: only push buttons act; the low 15 bits of the action word.
uint32_t BrowseAction(const TemplateControl& c) {
    if (c.Kind != kKindButton) return 0;
    // Bit 15 is masked off and the high half belongs to BrowseTarget: 0x00658002 gives action 2
    // and target 0x65 (101).
    uint32_t a = c.Action & 0x7FFFu;
    return a == kBrowseFolder || a == kBrowseFile ? a : 0;
}

uint32_t BrowseTarget(const TemplateControl& c) { return c.Action >> 16; }

// Contract: `text` may be anything; reads only inside it.
bool ParseIpAddressText(const ByteString& text, uint32_t& address) {
    uint32_t dots[3];
    uint32_t from = 0;
    for (int i = 0; i < 3; i++) {
        uint32_t at = text.FindByte('.', from);
        // Only the first part may not be empty: ".1.2.3" is refused, while "1..2.3" passes and its
        // second part counts as 0. The address is left unwritten on failure.
        if (at == kNotFound || (i == 0 && at == 0)) return false;
        dots[i] = at;
        from = at + 1;
    }
    uint32_t starts[4] = {0, dots[0] + 1, dots[1] + 1, dots[2] + 1};
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) {
        // The part up to the next dot (the last one to the end of the text).
        uint32_t end = i < 3 ? dots[i] : text.Length;
        ByteString part = ByteString::FromBytes(text.Data + starts[i], end - starts[i]);
        value = value * 256u + (uint32_t)ParseDecimal(part);
    }
    address = value;
    return true;
}

ByteString FormatIpAddressText(uint32_t address, int32_t filled) {
    ByteString text;
    if (filled <= 0) return text;
    text.Format("%d.%d.%d.%d", (int)(address >> 24), (int)((address >> 16) & 0xFFu), (int)((address >> 8) & 0xFFu),
                (int)(address & 0xFFu));
    return text;
}

int32_t ButtonStripFrame(const ButtonState& s, int32_t stripWidth, int32_t width) {
    if (s.Pressed) return 1;
    if (s.Disabled) return 2;
    // For width 20 the strip must be at least 64 wide. A hot button without that frame goes on to
    // the focus test, which needs 85, and so ends at frame 0. The 64-bit product cannot overflow
    // for a large width.
    if (s.Hot && (int64_t)stripWidth > 3 * (int64_t)width + 3) return 3;
    if (s.Focused && StripHasFocusFrame(stripWidth, width)) return 4;
    return 0;
}

bool StripHasFocusFrame(int32_t stripWidth, int32_t width) { return (int64_t)stripWidth > 4 * (int64_t)width + 4; }

// Returns a reference into `v`, so the result must not outlive the variable.
const ByteString& BindingText(const Variable& v) { return v.source == kSourceEvaluating ? v.defaultText : v.text; }

bool BindingTicks(const Variable& v) {
    // A Number variable is judged by its number even while its source is being read; the default
    // text plays no part. For the other kinds "01" does not tick.
    if (v.kind == kKindNumber) return v.number != 0;
    return BindingText(v).Equals("1", true);
}

int32_t BindingNumber(const Variable& v) { return v.kind == kKindNumber ? v.number : ParseDecimal(BindingText(v)); }

int32_t CheckValue(uint32_t checkState) { return checkState == 1 || checkState == 2 ? 1 : 0; }
