// The name tables of builder/project/dialog_names.h. Style bits are the
// Win32 values of the window classes the setup creates for each kind.
#include "project/dialog_names.h"

#include <cstdio>

#include "format/dialog_template.h"

// Holds the tables that link names in a project file to numeric values, and the functions that
// turn values back into names. Plain lists pair one name with one value; style tables also carry a
// mask of bits to clear, so a name can replace a small field inside the style word. kControlKinds
// joins these for each control kind: base style, default colours and the kind's own style table.
// PageTypeName, ColourName and StyleNames go from value to text and fall back to a number where no
// name fits.
const std::vector<NamedValue> kPageTypeNames = {
    {"language", 1},      {"welcome", 2},      {"license", 3},       {"readme", 4},     {"system_info", 5},
    {"user_info", 6},     {"destination", 7},  {"program_group", 8}, {"install_type", 9},
    {"components", 10},   {"summary", 11},     {"finish", 12},       {"progress", 13},  {"uninstaller", 14},
};

// Contracts of these functions: dialog_names.h.
std::string PageTypeName(uint32_t type) {
    // A type missing from the table, 0 included, falls through to the numbered form, such as
    // "custom 17".
    for (const NamedValue& v : kPageTypeNames)
        if (v.value == type) return v.name;
    return "custom " + std::to_string(type);
}

// The values run row by row through a 3 x 3 grid: row * 3 + column, so bottom_left is 2 * 3 + 0 =
// 6.
const std::vector<NamedValue> kAlignmentNames = {
    {"top_left", 0}, {"top", 1},         {"top_right", 2}, {"left", 3},         {"centre", 4},
    {"right", 5},    {"bottom_left", 6}, {"bottom", 7},    {"bottom_right", 8},
};

const std::vector<NamedValue> kColourNames = {
    {"window_text", kColourWindowText},
    {"window", kColourWindow},
    {"button_face", kColourButtonFace},
    {"transparent", kColourTransparent},
};

std::string ColourName(uint32_t colour) {
    // Special colours are tried first, so they keep their names and do not come out as hex.
    for (const NamedValue& v : kColourNames)
        if (v.value == colour) return v.name;
    char text[16];
    // A COLORREF holds red in its lowest byte, so the bytes are printed in reverse: 0x00FF3232
    // becomes "#3232FF". A value with a high byte set is no plain colour and is shown whole.
    if (colour >> 24) std::snprintf(text, sizeof text, "0x%08X", colour);
    else std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

const std::vector<NamedValue> kBrowseNames = {{"folder", dlg::kActionFolder}, {"file", dlg::kActionFile}};

const std::vector<NamedValue> kStaticSubtypeNames = {
    {"text", 0}, {"no_text", kStaticClearedText}, {"icon", kStaticIcon}, {"bitmap", kStaticBitmap}};

namespace {

// Window styles occupy the upper 16 bits. The lower 16 belong to the window class, which is why
// the same low value means different things in the tables below.
const uint32_t kChild = 0x40000000u, kVisible = 0x10000000u, kTabStop = 0x00010000u, kBorder = 0x00800000u,
               kVScroll = 0x00200000u;
const uint32_t kClientEdge = 0x200u;

// The low five bits are one type number, not separate flags. Without the 0x1F mask, "right" (0x2)
// added to "etched_horizontal" (0x10) would give 0x12, which is "etched_frame".
const StyleName kStaticStyles[] = {
    {"centre", 0x1, 0x1F},          {"right", 0x2, 0x1F},           {"etched_horizontal", 0x10, 0x1F},
    {"etched_vertical", 0x11, 0x1F}, {"etched_frame", 0x12, 0x1F},  {"no_prefix", 0x80, 0},
    {"notify", 0x100, 0},           {"centre_image", 0x200, 0},     {"sunken", 0x1000, 0},
};
const StyleName kButtonStyles[] = {
    {"default", 0x1, 0xF}, {"owner_drawn", 0xB, 0xF}, {"image", 0x80, 0}, {"multiline", 0x2000, 0},
    {"flat", 0x8000, 0},
};
// The checkbox row below starts with type 0x3; "three_state" has to clear that first, or 0x3 | 0x6
// would give 0x7, the group box type.
const StyleName kCheckStyles[] = {
    {"three_state", 0x6, 0xF}, {"left_text", 0x20, 0}, {"push_like", 0x1000, 0}, {"multiline", 0x2000, 0},
};
const StyleName kRadioStyles[] = {{"left_text", 0x20, 0}, {"push_like", 0x1000, 0}, {"multiline", 0x2000, 0}};
const StyleName kEditStyles[] = {
    {"centre", 0x1, 0x3},    {"right", 0x2, 0x3},         {"multiline", 0x4, 0},   {"uppercase", 0x8, 0},
    {"lowercase", 0x10, 0},  {"password", 0x20, 0},       {"auto_vertical_scroll", 0x40, 0},
    {"auto_horizontal_scroll", 0x80, 0}, {"read_only", 0x800, 0}, {"want_return", 0x1000, 0},
    {"number", 0x2000, 0},
};
const StyleName kListStyles[] = {{"notify", 0x1, 0}, {"sort", 0x2, 0}, {"no_integral_height", 0x100, 0}};
// "editable" replaces the base type 0x3 of the combobox row. Setting 0x2 alone would change
// nothing, as 0x3 already contains it.
const StyleName kComboStyles[] = {{"editable", 0x2, 0x3}, {"sort", 0x100, 0}, {"auto_horizontal_scroll", 0x40, 0}};
// "icons" sets no bit; it works by clearing the view field, which the listview row starts at 0x1
// (report).
const StyleName kListViewStyles[] = {
    {"icons", 0x0, 0x3},       {"report", 0x1, 0x3},           {"small_icons", 0x2, 0x3},
    {"list", 0x3, 0x3},        {"single_selection", 0x4, 0},   {"show_selection_always", 0x8, 0},
    {"no_column_header", 0x4000, 0},
};
// The treeview row already includes all of these but "check_boxes", the one name here that adds a
// bit to it.
const StyleName kTreeStyles[] = {
    {"buttons", 0x1, 0},        {"lines", 0x2, 0},         {"lines_at_root", 0x4, 0},
    {"show_selection_always", 0x20, 0}, {"check_boxes", 0x100, 0},
};
const StyleName kProgressStyles[] = {{"percent", 0x1, 0}};

// Expands to two initialisers, the pointer and the count, so it needs a real array. Rows without
// names of their own write nullptr, 0 instead.
#define STYLES(t) t, (uint32_t)(sizeof(t) / sizeof(t[0]))

}  // namespace

// A row's position must equal its kind, because FindControlKind indexes the table directly.
const ControlKindInfo kControlKinds[] = {
    {"none", kKindNone, kChild | kVisible, 0, kColourWindowText, kColourTransparent, nullptr, 0, true,
     EngineBit::None, false},
    {"static", kKindStatic, kChild | kVisible, 0, kColourWindowText, kColourTransparent, STYLES(kStaticStyles), true,
     EngineBit::Bold, false},
    {"button", kKindButton, kChild | kVisible | kTabStop, 0, kColourWindowText, kColourButtonFace,
     STYLES(kButtonStyles), true, EngineBit::None, false},
    {"checkbox", kKindCheckBox, kChild | kVisible | kTabStop | 0x3, 0, kColourWindowText, kColourTransparent,
     STYLES(kCheckStyles), true, EngineBit::Required, true},
    {"radio", kKindRadio, kChild | kVisible | kTabStop | 0x9, 0, kColourWindowText, kColourTransparent,
     STYLES(kRadioStyles), true, EngineBit::Required, true},
    {"edit", kKindEdit, kChild | kVisible | kTabStop | 0x80, kClientEdge, kColourWindowText, kColourWindow,
     STYLES(kEditStyles), true, EngineBit::Required, true},
    {"richedit", kKindRichEdit, kChild | kVisible | kTabStop | kVScroll | 0x4 | 0x40, kClientEdge, kColourWindowText,
     kColourWindow, STYLES(kEditStyles), true, EngineBit::None, false},
    {"listbox", kKindListBox, kChild | kVisible | kTabStop | kVScroll | 0x1 | 0x100, kClientEdge, kColourWindowText,
     kColourWindow, STYLES(kListStyles), true, EngineBit::None, true},
    {"combobox", kKindComboBox, kChild | kVisible | kTabStop | kVScroll | 0x3, 0, kColourWindowText, kColourWindow,
     STYLES(kComboStyles), true, EngineBit::None, true},
    {"group", kKindGroup, kChild | kVisible | 0x7, 0, kColourWindowText, kColourTransparent, nullptr, 0, true,
     EngineBit::None, false},
    {"listview", kKindListView, kChild | kVisible | kTabStop | 0x1, kClientEdge, kColourWindowText, kColourWindow,
     STYLES(kListViewStyles), true, EngineBit::None, false},
    {"treeview", kKindTreeView, kChild | kVisible | kTabStop | 0x1 | 0x2 | 0x4 | 0x20, kClientEdge, kColourWindowText,
     kColourWindow, STYLES(kTreeStyles), true, EngineBit::None, false},
    // A drawn bar, no window: only style bit 0 (percentage) means anything;
    // the text colour is the bar's colour.
    {"progress", kKindProgress, 0, 0, 0xFF3232u, 0, STYLES(kProgressStyles), false, EngineBit::None, false},
    {"ipaddress", kKindIpAddress, kChild | kVisible | kTabStop, 0, kColourWindowText, kColourWindow, nullptr, 0, true,
     EngineBit::Required, true},
};
const uint32_t kControlKindCount = sizeof(kControlKinds) / sizeof(kControlKinds[0]);
// Catches a missing or extra row when a kind is added, but not two rows in the wrong order.
static_assert(sizeof(kControlKinds) / sizeof(kControlKinds[0]) == kLastControlKind + 1, "one row per kind");

const ControlKindInfo* FindControlKind(uint32_t kind) {
    return kind < kControlKindCount ? &kControlKinds[kind] : nullptr;
}

std::vector<NamedValue> ControlKindNames() {
    std::vector<NamedValue> names;
    // Starts at 1 to leave "none" out of the names offered.
    for (uint32_t i = 1; i < kControlKindCount; i++) names.push_back({kControlKinds[i].name, kControlKinds[i].kind});
    return names;
}

// "hidden" and "no_tab_stop" set nothing and only clear a bit that a kind's base style may
// contain.
const StyleName kWindowStyles[] = {
    {"hidden", 0, kVisible},        {"visible", kVisible, 0},       {"child", kChild, 0},
    {"disabled", 0x08000000u, 0},   {"group", 0x00020000u, 0},      {"tab_stop", kTabStop, 0},
    {"no_tab_stop", 0, kTabStop},   {"border", kBorder, 0},         {"vertical_scroll", kVScroll, 0},
    {"horizontal_scroll", 0x00100000u, 0},
};
const uint32_t kWindowStyleCount = sizeof(kWindowStyles) / sizeof(kWindowStyles[0]);

const StyleName kControlExStyles[] = {
    {"client_edge", kClientEdge, 0}, {"no_edge", 0, kClientEdge}, {"static_edge", 0x20000u, 0},
    {"transparent", 0x20u, 0},
};
const uint32_t kControlExStyleCount = sizeof(kControlExStyles) / sizeof(kControlExStyles[0]);

// "caption" covers the bits of both "border" and "dialog_frame" and stands before them, so
// StyleNames uses it up first and prints one name, not three. Bit 0x00020000 is "minimize_box"
// here but "group" on a control, so the page and control tables can't be swapped.
const StyleName kPageStyles[] = {
    {"popup", 0x80000000u, 0},        {"visible", kVisible, 0},           {"caption", 0x00C00000u, 0},
    {"border", kBorder, 0},           {"dialog_frame", 0x00400000u, 0},   {"system_menu", 0x00080000u, 0},
    {"minimize_box", 0x00020000u, 0}, {"clip_children", 0x02000000u, 0},  {"clip_siblings", 0x04000000u, 0},
};
const uint32_t kPageStyleCount = sizeof(kPageStyles) / sizeof(kPageStyles[0]);

const StyleName kPageExStyles[] = {
    {"topmost", 0x8u, 0},          {"tool_window", 0x80u, 0},      {"client_edge", kClientEdge, 0},
    {"control_parent", 0x10000u, 0}, {"static_edge", 0x20000u, 0}, {"app_window", 0x40000u, 0},
};
const uint32_t kPageExStyleCount = sizeof(kPageExStyles) / sizeof(kPageExStyles[0]);

// The order of `tables`, and of rows within them, decides which name claims a shared bit. With the
// button and window tables, 0x50010001 gives "default+visible+child+tab_stop".
std::string StyleNames(uint32_t word, const std::vector<std::pair<const StyleName*, uint32_t>>& tables) {
    if (word == 0) return "none";
    std::string out;
    uint32_t rest = word;
    for (const auto& t : tables) {
        for (uint32_t i = 0; i < t.second; i++) {
            const StyleName& s = t.first[i];
            // Names that only clear bits can't be recognised and are skipped. The masked
            // comparison looks at the whole field, so static type 0x12 is not also reported as
            // "right" (0x2). The last test drops a name whose bits earlier names have all used up.
            if (s.set == 0 || (word & (s.set | s.clear)) != s.set || (rest & s.set) == 0) continue;
            out += (out.empty() ? "" : "+") + std::string(s.name);
            // The match above still tests the full `word`; `rest` only records which bits remain
            // unnamed.
            rest &= ~s.set;
        }
    }
    // Bits without a name are kept visible as one hex number: 0x300 left over after "default"
    // gives "default+0x300".
    if (rest) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", rest);
        out += (out.empty() ? "" : "+") + std::string(hex);
    }
    return out;
}
