// Byte layout of a wizard page's dialog template, and its fields in stored
// order: the one description that the setup's reader (wizard/template.cpp),
// the builder's writer (builder/write/dialog_writer.cpp) and `zelvan-build
// inspect` walk. Every integer is big-endian:
//
//   0       "RTT"
//   3       u32 version (1..5 are read differently; below)
//   7       version >= 3 only: u32 binding count B, then B bindings
//             (TemplateBindingFields)
//   p       the header (TemplateHeaderFields): 9 x u32 style, extended
//             style, page flags, page id, alignment, x offset, y offset,
//             width, height; u16 font size (points), u16 font flags (bit 0
//             bold, bit 1 italic); u32 length | font face; u32 length | caption
//   then    u32 control count C, then C controls (TemplateControlFields):
//             u32 style, extended style, kind, subtype
//             version 1 only: one u32, skipped
//             u32 id, x, y, width, height (pixels at 96 dpi)
//             u32 text colour, background colour
//             version >= 5 only: u32 action word
//             u32 text length | text bytes | u32 image id
//
// In versions below 4 a list box takes the window-text and window colours
// whatever it stores. Bytes after the last control are not part of it.
#pragma once

#include <cstdint>

namespace dlg {

static const char kMagic[] = "RTT";
static const uint32_t kMagicLength = 3;
static const uint32_t kVersionWithSkippedWord = 1;
static const uint32_t kFirstVersionWithBindings = 3;
static const uint32_t kFirstVersionWithListColours = 4;
static const uint32_t kFirstVersionWithAction = 5;
static const uint32_t kLastVersion = 5;  // what the builder writes

// Smallest stored sizes, for bounding counts by the bytes left.
static const uint32_t kBindingMinBytes = 8;  // name length, control id
inline uint32_t ControlMinBytes(uint32_t version) {
    uint32_t n = 4 * 4 + 5 * 4 + 2 * 4 + 4 + 4;  // words, geometry, colours, text length, image id
    if (version == kVersionWithSkippedWord) n += 4;
    if (version >= kFirstVersionWithAction) n += 4;
    return n;
}

// The action word of a push button: the action in the low 15 bits, the id of
// the control that receives the chosen path in the high 16.
static const uint32_t kActionMask = 0x7FFFu;
static const uint32_t kActionFolder = 1;
static const uint32_t kActionFile = 2;
static const uint32_t kActionTargetShift = 16;
static const uint32_t kActionTargetMax = 0xFFFFu;

// Image ids with a meaning of their own.
static const int32_t kImageDefault = -1;  // the wizard bitmap, or the program's icon
static const int32_t kImageNone = -2;

// Font flags.
static const uint16_t kFontBold = 1;
static const uint16_t kFontItalic = 2;

// Alignment of the page in the work area: 0 and 9 up are top-left.
static const uint32_t kLastAlignment = 8;

// A visitor has Word(uint32_t&, name), Number(int32_t&, name) (a signed
// word), Half(uint16_t&, name), Text(T&, name) and Skip(name) (the skipped
// version-1 word); the record may be const.
template <class H, class V>
void TemplateHeaderFields(H& h, V& v) {
    v.Word(h.Style, "style");
    v.Word(h.ExStyle, "ex_style");
    v.Word(h.PageFlags, "page_flags");
    v.Word(h.PageId, "page_id");
    v.Word(h.Alignment, "alignment");
    v.Number(h.X, "x");
    v.Number(h.Y, "y");
    v.Number(h.Width, "width");
    v.Number(h.Height, "height");
    v.Half(h.FontSize, "font_size");
    v.Half(h.FontFlags, "font_flags");
    v.Text(h.FontFace, "font");
    v.Text(h.Caption, "caption");
}

template <class B, class V>
void TemplateBindingFields(B& b, V& v) {
    v.Text(b.Name, "variable");
    v.Word(b.ControlId, "control");
}

template <class C, class V>
void TemplateControlFields(C& c, uint32_t version, V& v) {
    v.Word(c.Style, "style");
    v.Word(c.ExStyle, "ex_style");
    v.Word(c.Kind, "kind");
    v.Word(c.Subtype, "subtype");
    if (version == kVersionWithSkippedWord) v.Skip("skipped");
    v.Word(c.Id, "id");
    v.Number(c.X, "x");
    v.Number(c.Y, "y");
    v.Number(c.Width, "width");
    v.Number(c.Height, "height");
    v.Word(c.TextColour, "text_colour");
    v.Word(c.BackColour, "background_colour");
    if (version >= kFirstVersionWithAction) v.Word(c.Action, "action");
    v.Text(c.Text, "text");
    v.Number(c.ImageId, "image");
}

}  // namespace dlg

// Control kinds.
enum : uint32_t {
    kKindNone = 0,
    kKindStatic = 1,
    kKindButton = 2,
    kKindCheckBox = 3,
    kKindRadio = 4,
    kKindEdit = 5,
    kKindRichEdit = 6,
    kKindListBox = 7,
    kKindComboBox = 8,
    kKindGroup = 9,
    kKindListView = 10,
    kKindTreeView = 11,
    kKindProgress = 12,
    kKindIpAddress = 13,
};
static const uint32_t kLastControlKind = kKindIpAddress;
static const uint32_t kStaticClearedText = 2;  // kind 1 subtype whose text is cleared
static const uint32_t kStaticIcon = 3;
static const uint32_t kStaticBitmap = 4;

// Special colour values (converted when a template is prepared) and the
// transparent background (kept as it is).
static const uint32_t kColourWindowText = 0x1000000u;
static const uint32_t kColourWindow = 0x2000000u;
static const uint32_t kColourButtonFace = 0x3000000u;
static const uint32_t kColourTransparent = 0x4000000u;

// The engine's own bit of a control's extended style: a required field for
// check boxes, radio buttons, edits and IP addresses, the bold font for a
// static.
static const uint32_t kExStyleEngineBit = 0x80000000u;

static const uint32_t kLastTemplateVersion = dlg::kLastVersion;
