// The built-in page templates, written as page descriptions (the keys of
// [[wizard.page]]) and read by the same reader as a project's own. Each has
// the control ids its page class addresses; the texts the page classes set
// come from the language set at run time, so those controls carry none.
// The few controls no page class fills (the license's accept box, the Print
// buttons, the second-program box and the headings of pages without a text
// of their own) carry English and German in language sections; English is
// the language-1 section, which every other language falls back to.
//
// Every page: 500 x 380 pixels at 96 dpi (18 of them the caption), margins
// of 20, the same button row (Back 3, Next 1, Cancel 2, 90 x 24) under an
// etched line at 310, and either a title area (a bold heading over an
// etched line at 56) or, on the welcome and finish pages, the wizard
// bitmap down the left side. Text controls leave room for a third more
// text than the English (German) and for the larger font at 120 dpi.
#include "project/dialog_names.h"
#include "project/wizard.h"

namespace {

#define PAGE_HEAD \
    "width = 500\nheight = 380\nfont = \"Tahoma\"\nfont_size = 8\nalignment = \"centre\"\n"
#define AT(x, y, w, h) "x = " #x "\ny = " #y "\nwidth = " #w "\nheight = " #h "\n"
#define CONTROL(kind) "[[control]]\nkind = \"" kind "\"\n"
#define WITH_ID(kind, id) CONTROL(kind) "id = " #id "\n"
#define RULE(y) CONTROL("static") "subtype = \"no_text\"\nstyle = [\"etched_horizontal\"]\n" AT(0, y, 500, 2)
#define BUTTONS(back, next, cancel)                                         \
    RULE(310)                                                       \
    WITH_ID("button", 3) AT(200, 322, 90, 24) back                  \
    WITH_ID("button", 1) AT(292, 322, 90, 24) next                  \
    WITH_ID("button", 2) AT(390, 322, 90, 24) cancel
#define NEXT "style = [\"default\"]\n"
#define DISABLED "style = [\"disabled\"]\n"
#define STANDARD_BUTTONS BUTTONS("", NEXT, "")
// The title area: control `id` (a text its page class sets) in bold.
#define HEADING(id) WITH_ID("static", id) "bold = true\n" AT(20, 12, 460, 38) RULE(56)
// The title area of a page whose class sets no text there.
#define HEADING_TEXT(en, de) \
    CONTROL("static") "bold = true\ntext = \"<LangID=1>" en "</LangID=1><LangID=1031>" de "</LangID=1031>\"\n" \
    AT(20, 12, 460, 38) RULE(56)
#define TEXT(id, x, y, w, h) WITH_ID("static", id) AT(x, y, w, h)
#define LOCALISED(en, de) "text = \"<LangID=1>" en "</LangID=1><LangID=1031>" de "</LangID=1031>\"\n"
#define PRINT_BUTTON(y) WITH_ID("button", 100) AT(390, y, 90, 24) LOCALISED("&Print", "&Drucken")
// The wizard bitmap down the left side (welcome and finish pages).
#define SIDE_PICTURE CONTROL("static") "subtype = \"bitmap\"\nimage = \"default\"\n" AT(0, 0, 164, 310)
#define READ_ONLY_TEXT "style = [\"read_only\"]\n"

// Language (1): 30 the page's text (from the table of contents), list box
// 10 the language sets.
const char kLanguage[] = PAGE_HEAD HEADING(30) WITH_ID("listbox", 10) AT(20, 70, 300, 150) STANDARD_BUTTONS;

// Welcome (2): 10 the greeting, 11 to 14 the lines below it.
const char kWelcome[] = PAGE_HEAD SIDE_PICTURE TEXT(10, 180, 20, 300, 70) "bold = true\n" TEXT(11, 180, 100, 300, 40)
    TEXT(12, 180, 146, 300, 40) TEXT(13, 180, 192, 300, 40) TEXT(14, 180, 238, 300, 40) STANDARD_BUTTONS;

// License (3): 10 the request to read, rich edit 12 the text, 11 the
// question, Print 100, and the accept box the user must tick before Next
// is enabled.
const char kLicense[] = PAGE_HEAD HEADING(10) WITH_ID("richedit", 12) READ_ONLY_TEXT AT(20, 68, 460, 170)
    TEXT(11, 20, 246, 360, 20) PRINT_BUTTON(244)
    WITH_ID("checkbox", 20) "required = true\n" AT(20, 272, 460, 24)
    LOCALISED("I &accept the terms of the license agreement", "Ich &akzeptiere die Bedingungen der Lizenzvereinbarung")
    STANDARD_BUTTONS;

// Readme (4): rich edit 10 the text, Print 100.
const char kReadme[] = PAGE_HEAD
    HEADING_TEXT("Please read the following information before you continue.",
                 "Bitte lesen Sie die folgenden Informationen, bevor Sie fortfahren.")
    WITH_ID("richedit", 10) READ_ONLY_TEXT AT(20, 68, 460, 206) PRINT_BUTTON(280) STANDARD_BUTTONS;

// System information (5): 10 to 13 the column titles over list box 15 (the
// report), Save 4.
const char kSystemInfo[] = PAGE_HEAD
    HEADING_TEXT("Setup has compared your computer with what the program needs.",
                 "Das Setup hat Ihren Computer mit den Anforderungen des Programms verglichen.")
    TEXT(10, 20, 66, 150, 18) TEXT(11, 172, 66, 110, 18) TEXT(12, 284, 66, 110, 18) TEXT(13, 396, 66, 84, 18)
    WITH_ID("listbox", 15) AT(20, 86, 460, 184) WITH_ID("button", 4) AT(370, 278, 110, 24) STANDARD_BUTTONS;

// User information (6): 45 the request, labels 10 and 11 over the edits 20
// (name) and 21 (company).
const char kUserInfo[] = PAGE_HEAD HEADING(45) TEXT(10, 20, 74, 460, 18) WITH_ID("edit", 20) AT(20, 94, 300, 23)
    TEXT(11, 20, 132, 460, 18) WITH_ID("edit", 21) AT(20, 152, 300, 23) STANDARD_BUTTONS;

// Destination (7): 30 the sentence with the product, 31 how to choose
// another folder, edit 10 the folder with Browse 4, 32 the closing line.
const char kDestination[] = PAGE_HEAD HEADING(30) TEXT(31, 20, 68, 460, 50) WITH_ID("edit", 10) AT(20, 128, 360, 23)
    WITH_ID("button", 4) AT(390, 127, 90, 25) TEXT(32, 20, 168, 460, 36) STANDARD_BUTTONS;

// Program group (8): 30 the sentence, 31 the hint, edit 10 the group, list
// box 11 the groups that exist.
const char kProgramGroup[] = PAGE_HEAD HEADING(30) TEXT(31, 20, 66, 460, 34) WITH_ID("edit", 10) AT(20, 104, 460, 23)
    WITH_ID("listbox", 11) "style = [\"sort\"]\n" AT(20, 134, 460, 166) STANDARD_BUTTONS;

// Installation type (9): 30 the request; radios 10 (typical), 11 (minimal)
// and 12 (custom), each over its description 25, 27, 26.
const char kInstallType[] = PAGE_HEAD HEADING(30)
    WITH_ID("radio", 10) "style = [\"group\"]\n" AT(20, 70, 460, 20) TEXT(25, 38, 92, 442, 36)
    WITH_ID("radio", 11) AT(20, 136, 460, 20) TEXT(27, 38, 158, 442, 36)
    WITH_ID("radio", 12) AT(20, 202, 460, 20) TEXT(26, 38, 224, 442, 36) STANDARD_BUTTONS;

// Components (10): 30 the request, tree view 10 the components; beside it
// 33 over the selected component's description 24, then 31 over 26 (the
// space left after the selection) and 32 over 25 (the free space).
const char kComponents[] = PAGE_HEAD HEADING(30) WITH_ID("treeview", 10) AT(20, 66, 270, 234)
    TEXT(33, 302, 66, 178, 18) "bold = true\n" TEXT(24, 302, 86, 178, 130)
    TEXT(31, 302, 222, 178, 18) TEXT(26, 302, 240, 178, 18) TEXT(32, 302, 262, 178, 18) TEXT(25, 302, 280, 178, 18)
    STANDARD_BUTTONS;

// Summary (11): the read-only multi-line edit 10 with the summary.
const char kSummary[] = PAGE_HEAD
    HEADING_TEXT("Setup is ready. Check the settings below before you start the installation.",
                 "Das Setup ist bereit. Prüfen Sie die folgenden Einstellungen, bevor Sie die Installation starten.")
    WITH_ID("edit", 10) "style = [\"multiline\", \"read_only\", \"vertical_scroll\", \"auto_vertical_scroll\"]\n"
    AT(20, 68, 460, 232) STANDARD_BUTTONS;

// Finish (12): 10 the finish text, 11 the restart label with the radios 20
// (now) and 21 (later), the check boxes 22 (launch), 23 (readme) and 70
// (second program), 12 the closing text. Cancel is disabled: the page does
// not handle it (the installation is done).
const char kFinish[] = PAGE_HEAD SIDE_PICTURE TEXT(10, 180, 20, 300, 56) "bold = true\n" TEXT(11, 180, 82, 300, 34)
    WITH_ID("radio", 20) "style = [\"group\"]\n" AT(190, 118, 290, 20)
    WITH_ID("radio", 21) AT(190, 140, 290, 20)
    WITH_ID("checkbox", 22) "style = [\"group\"]\n" AT(180, 170, 300, 20)
    WITH_ID("checkbox", 23) AT(180, 194, 300, 20)
    WITH_ID("checkbox", 70) AT(180, 218, 300, 20) LOCALISED("Run the second program", "Zweites Programm starten")
    TEXT(12, 180, 250, 300, 48) BUTTONS("", NEXT, DISABLED);

// Progress (13): the drawn bars 10 (the item) and 11 (the whole
// installation, with its label 21). Back and Next do nothing on this page.
const char kProgress[] = PAGE_HEAD
    HEADING_TEXT("Please wait while the program is installed.",
                 "Bitte warten Sie, während das Programm installiert wird.")
    WITH_ID("progress", 10) AT(20, 96, 460, 22) TEXT(21, 20, 136, 460, 20)
    WITH_ID("progress", 11) "style = [\"percent\"]\n" AT(20, 158, 460, 22)
    BUTTONS(DISABLED, "style = [\"default\", \"disabled\"]\n", "");

const struct {
    uint32_t type;
    const char* text;
} kDefaults[] = {
    {1, kLanguage},     {2, kWelcome},      {3, kLicense},     {4, kReadme},    {5, kSystemInfo},
    {6, kUserInfo},     {7, kDestination},  {8, kProgramGroup}, {9, kInstallType}, {10, kComponents},
    {11, kSummary},     {12, kFinish},      {13, kProgress},
};

}  // namespace

const char* DefaultPageText(uint32_t type) {
    for (const auto& d : kDefaults)
        if (d.type == type) return d.text;
    return nullptr;
}
