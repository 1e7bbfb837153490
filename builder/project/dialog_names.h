// The names of the wizard's page types and of a dialog template's values
// (format/dialog_template.h): what a project file writes and what `inspect`
// prints. One table per value, shared by the project reader and inspect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/fields.h"

// Page types by name (1 .. 14); a custom page is a number of 15 or more.
extern const std::vector<NamedValue> kPageTypeNames;
static const uint32_t kFirstCustomPageType = 15;
static const uint32_t kProgressPageType = 13;
static const uint32_t kUninstallerPageType = 14;
// "welcome", ..., "custom 17" for a type without a name.
std::string PageTypeName(uint32_t type);

// Alignment of the page in the work area (0 .. 8).
extern const std::vector<NamedValue> kAlignmentNames;
// The special colours: window text, window, button face, transparent.
extern const std::vector<NamedValue> kColourNames;
// "window_text", ... or "#RRGGBB" for a COLORREF; another high byte in hex.
std::string ColourName(uint32_t colour);
// Browse actions of a push button.
extern const std::vector<NamedValue> kBrowseNames;
// Subtypes of a static.
extern const std::vector<NamedValue> kStaticSubtypeNames;

// One named style: the bits it sets and the bits it clears first (a button
// type replaces the low four bits, "hidden" clears the visible bit).
struct StyleName {
    const char* name;
    uint32_t set;
    uint32_t clear;
};

// What bit 31 of a control's extended style means for its kind.
enum class EngineBit { None, Bold, Required };

struct ControlKindInfo {
    const char* name;
    uint32_t kind;
    uint32_t style;    // the style before any name (child and visible included)
    uint32_t exStyle;
    uint32_t textColour, backColour;  // defaults
    const StyleName* styles;          // the kind's own style names
    uint32_t styleCount;
    bool windowStyles;  // the window names (hidden, disabled, tab_stop, ...) apply
    EngineBit engineBit;
    bool hasValue;      // a variable may be bound to it
};

// The kinds 0 .. 13 in order.
extern const ControlKindInfo kControlKinds[];
extern const uint32_t kControlKindCount;
const ControlKindInfo* FindControlKind(uint32_t kind);
std::vector<NamedValue> ControlKindNames();

// The window style names every window kind takes, and the extended ones.
extern const StyleName kWindowStyles[];
extern const uint32_t kWindowStyleCount;
extern const StyleName kControlExStyles[];
extern const uint32_t kControlExStyleCount;
// The page's own window style and extended style names.
extern const StyleName kPageStyles[];
extern const uint32_t kPageStyleCount;
extern const StyleName kPageExStyles[];
extern const uint32_t kPageExStyleCount;
static const uint32_t kDefaultPageStyle = 0x90C80000u;  // popup, visible, caption, system menu

// The names of the set bits of `word` against the tables (each name's
// `set` bits, when all are present and its `clear` bits besides them are
// not), the rest as "0xHEX"; "none" for 0.
std::string StyleNames(uint32_t word, const std::vector<std::pair<const StyleName*, uint32_t>>& tables);
