// The page engine's decisions that need no window: which class a control
// kind makes, what the engine's extended-style bit means for it, its brush,
// the IP address control's dotted text, the frame an image-strip button
// shows, and how bound values are read and shown. The window side
// (page_engine_win.cpp, page_window_win.cpp) asks these and does the rest.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/state/records.h"
#include "wizard/template.h"

// ------------------------------------------------------------ control kinds
// The window class of `kind`: "RichEdit20A" for a rich edit when version 2
// of the library was loaded (`richEdit20`), "RICHEDIT" otherwise; "" for
// kind 0 and for kinds past 13; null for kind 12, which makes no window.
const char* ControlClassName(uint32_t kind, bool richEdit20);
// The extended style the window is created with: the engine's bit 31
// removed for kinds 1 to 6, 9 and 13, kept for the others.
uint32_t CreationExStyle(uint32_t kind, uint32_t exStyle);
// A check box, radio button, edit or IP address with the engine's bit: the
// Next button waits for it.
bool IsRequiredField(const TemplateControl& c);
// A static with the engine's bit: the bold font (bold underline for a hyperlink).
bool WantsBoldFont(const TemplateControl& c);

enum : int32_t {
    kBrushNone = 0,
    kBrushBackground = 1,  // the hollow stock brush for a transparent background, else a solid one
    kBrushSolid = 2,       // always a solid brush of the background colour (icons)
};
// Statics below subtype 3 and kinds 2, 3, 4, 5, 7, 9: kBrushBackground;
// an icon static: kBrushSolid; every other control: kBrushNone.
int32_t ControlBrushRule(const TemplateControl& c);

// A rich edit, or an edit with ES_MULTILINE (0x4): its text limit is raised
// to kLargeTextLimit.
bool TakesLargeTextLimit(const TemplateControl& c);
static const uint32_t kLargeTextLimit = 0x2FFFFFFEu;

// A kind-12 control's bar flags: continuous with the percentage when style
// bit 0 is set, else fitted blocks.
uint32_t BarFlagsForStyle(uint32_t style);

// A browse button's action (1 folder, 2 file, else 0) and target control id.
static const uint32_t kBrowseFolder = 1;
static const uint32_t kBrowseFile = 2;
uint32_t BrowseAction(const TemplateControl& c);
uint32_t BrowseTarget(const TemplateControl& c);

// ------------------------------------------------------------ IP addresses
// Dotted text to an address: three dots, the first not at the start; each
// of the four parts is its leading decimal number (ParseDecimal: 0 when
// there is none) and the address is ((a x 256 + b) x 256 + c) x 256 + d,
// wrapping, without a range check. False (the control is cleared) when the
// text has no such three dots.
bool ParseIpAddressText(const ByteString& text, uint32_t& address);
// The text of an address with `filled` fields filled: empty when none is,
// else the four bytes in decimal joined by dots (blank fields read as 0
// because the control reports them so).
ByteString FormatIpAddressText(uint32_t address, int32_t filled);

// ------------------------------------------------------------ image buttons
// The frame of an owner-drawn button's strip (frames of the button's width
// side by side): 1 pressed; else 2 disabled; else 3 hot when the strip is
// wider than 3 x width + 3; else 4 focused when wider than 4 x width + 4;
// else 0.
struct ButtonState {
    bool Pressed = false, Disabled = false, Hot = false, Focused = false;
};
int32_t ButtonStripFrame(const ButtonState& s, int32_t stripWidth, int32_t width);
// Whether the strip has a focus frame (else a focused button gets a drawn focus rectangle).
bool StripHasFocusFrame(int32_t stripWidth, int32_t width);
// The colour of a button's text: grey when disabled, else the record's background-colour field.
static const uint32_t kDisabledButtonText = 0xA0A0A0u;
// A hovered hyperlink's colour (COLORREF: red).
static const uint32_t kHyperlinkHotColour = 0x0000FFu;

// ------------------------------------------------------------ bound values
// The text a bound control shows for variable `v`: its default text while
// its source is being read (kSourceEvaluating), else its text.
const ByteString& BindingText(const Variable& v);
// Whether a bound check box or radio button starts ticked: a Number
// variable's number is not 0; any other variable's text is exactly "1".
bool BindingTicks(const Variable& v);
// The item a bound list box or combo box selects: a Number variable's
// number, else the leading decimal number of its text (negative: none).
int32_t BindingNumber(const Variable& v);
// A check box's or radio button's stored value from its BM_GETCHECK state:
// 1 when ticked (1) or indeterminate (2), else 0.
int32_t CheckValue(uint32_t checkState);
