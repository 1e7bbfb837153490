// The dialog templates of the wizard pages: the reader and the plain
// structure it fills. The byte layout, the kinds, colours and the field
// order are in format/dialog_template.h (shared with the builder).
//
// A template that ends before its last field is damaged: nothing is read
// past the end, and every count and length is checked against the bytes
// left before anything is allocated for it. Bytes after the last control
// are not looked at.
//
// Portable: no window is made here. The window side (class, fonts, brushes,
// control windows) builds on PageTemplate later; the layout arithmetic is
// in wizard/template_layout.h.
#pragma once

#include <cstdint>

#include "format/dialog_template.h"
#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

// Results of the template readers.
enum : int32_t {
    kTemplateOk = 1,
    kTemplateBadMagic = -2,  // does not start with "RTT"
    kTemplateDamaged = -3,   // ends early, or a count or length exceeds the bytes left
    kTemplateNoPage = -4,    // no page record of the type asked for
};

// One value binding: the variable `Name` takes the value of control
// `ControlId` when the page is left.
struct ValueBinding {
    ByteString Name;
    uint32_t ControlId = 0;
    ByteString ValueText;
    int32_t Number = 0;
};

struct TemplateControl {
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    uint32_t Kind = 0;
    uint32_t Subtype = 0;
    uint32_t Id = 0;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t TextColour = 0;
    uint32_t SavedTextColour = 0;  // as read, before conversion
    uint32_t BackColour = 0;
    uint32_t Action = 0;  // version 5: low 15 bits the action (1 folder, 2 file), high 16 the target id
    int32_t ImageId = 0;  // -1 the default image, -2 none, else a package image
    ByteString Text;
};

struct TemplateHeader {
    uint32_t Version = 0;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    uint32_t PageFlags = 0;
    uint32_t PageId = 0;
    uint32_t Alignment = 0;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint16_t FontSize = 0;
    uint16_t FontFlags = 0;
    ByteString FontFace;
    ByteString Caption;
};

// A parsed template. It owns its bindings and controls.
struct PageTemplate {
    TemplateHeader Header;
    PtrArray Bindings;  // ValueBinding*
    PtrArray Controls;  // TemplateControl*, template order

    PageTemplate() = default;
    ~PageTemplate();
    PageTemplate(const PageTemplate&) = delete;
    PageTemplate& operator=(const PageTemplate&) = delete;

    void Clear();
    TemplateControl* Control(int32_t i) const { return (TemplateControl*)Controls.At(i); }
    ValueBinding* Binding(int32_t i) const { return (ValueBinding*)Bindings.At(i); }
};

// What preparing a template needs of the running system: the current
// language id, the system colours that the special values stand for, and
// the scale (1000 = 96 dpi; the header and every control are scaled when
// it is not 1000).
struct TemplatePreparation {
    uint32_t LanguageId = 0;
    uint32_t WindowText = 0;  // COLORREF of COLOR_WINDOWTEXT
    uint32_t Window = 0;      // COLOR_WINDOW
    uint32_t ButtonFace = 0;  // COLOR_BTNFACE
    int32_t DpiScale = 1000;
};

// Reads `data` into `out` (cleared first). With `prep` (may be null), each
// text gets its language section, the special colours are converted and the
// sizes scaled; without it the fields stay as read (the builder checks and
// `inspect` shows a template that way). kTemplateOk, kTemplateBadMagic or
// kTemplateDamaged; on a failure `out` is left empty.
int32_t ParseTemplate(const ByteString& data, PageTemplate& out, const TemplatePreparation* prep);

// The template of the first page record (PageRecord*) of `type`: its index,
// or kTemplateNoPage.
int32_t FindTemplateOfType(const PtrArray& pages, uint32_t type);

// The language-section rule of every caption and control text: the part
// between "<LangID=N>" and "</LangID=N>" (N = `languageId`, case
// significant, the closing tag searched from the opening one on); else the
// part between "<LangID=1>" and "</LangID=1>"; else the text unchanged.
void SelectLanguageSection(ByteString& text, uint32_t languageId);

// A static's hyperlink text: "hyperlink:" at the start, then text="..." and
// after it link="..." (markers in any case). True with `caption` and
// `target` set when all four are found; else false and both untouched.
bool ParseHyperlink(const ByteString& text, ByteString& caption, ByteString& target);

// The colour a special value stands for (0x1000000, 0x2000000, 0x3000000);
// any other value, the transparent one too, unchanged.
uint32_t ConvertTemplateColour(uint32_t colour, const TemplatePreparation& prep);
