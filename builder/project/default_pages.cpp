// The built-in page templates, written as page descriptions (the keys of
// [[wizard.page]]) and read by the same reader as a project's own. Each has
// the control ids its page class addresses; the texts come from the
// language set at run time, so the controls carry none.
//
// Every page: 500 x 380 pixels at 96 dpi (18 of them the caption), the
// buttons Back (3), Next (1) and Cancel (2) along the bottom under an
// etched line.
#include "project/dialog_names.h"
#include "project/wizard.h"

namespace {

#define PAGE_HEAD \
    "width = 500\nheight = 380\nfont = \"Tahoma\"\nfont_size = 8\nalignment = \"centre\"\n"
#define BUTTONS(back, next) \
    "[[control]]\nkind = \"static\"\nsubtype = \"no_text\"\nstyle = [\"etched_horizontal\"]\n" \
    "x = 0\ny = 312\nwidth = 500\nheight = 2\n" \
    "[[control]]\nkind = \"button\"\nid = 3\nx = 230\ny = 324\nwidth = 80\nheight = 24\n" back \
    "[[control]]\nkind = \"button\"\nid = 1\nx = 315\ny = 324\nwidth = 80\nheight = 24\n" next \
    "[[control]]\nkind = \"button\"\nid = 2\nx = 405\ny = 324\nwidth = 80\nheight = 24\n"
#define NEXT "style = [\"default\"]\n"
// The wizard bitmap down the left side (welcome and finish pages).
#define SIDE_PICTURE \
    "[[control]]\nkind = \"static\"\nsubtype = \"bitmap\"\nimage = \"default\"\nx = 0\ny = 0\nwidth = 164\nheight = 312\n"
#define TEXT(id, y, h, more) \
    "[[control]]\nkind = \"static\"\nid = " #id "\nx = 180\ny = " #y "\nwidth = 300\nheight = " #h "\n" more

// Welcome (2): control 10 the welcome text, 11 to 14 the texts below it.
const char kWelcome[] = PAGE_HEAD SIDE_PICTURE TEXT(10, 20, 60, "bold = true\n") TEXT(11, 90, 44, "")
    TEXT(12, 140, 44, "") TEXT(13, 190, 44, "") TEXT(14, 240, 44, "") BUTTONS("", NEXT);

// Destination (7): 30 to 32 the texts, edit 10 the folder, Browse 4.
const char kDestination[] = PAGE_HEAD
    "[[control]]\nkind = \"static\"\nid = 30\nbold = true\nx = 20\ny = 20\nwidth = 460\nheight = 40\n"
    "[[control]]\nkind = \"static\"\nid = 31\nx = 20\ny = 70\nwidth = 460\nheight = 60\n"
    "[[control]]\nkind = \"group\"\nid = 32\nx = 20\ny = 200\nwidth = 460\nheight = 70\n"
    "[[control]]\nkind = \"edit\"\nid = 10\nx = 35\ny = 228\nwidth = 330\nheight = 23\n"
    "[[control]]\nkind = \"button\"\nid = 4\nx = 375\ny = 227\nwidth = 90\nheight = 25\n" BUTTONS("", NEXT);

// Finish (12): 10 the finish text, 11 the restart label with the radios 20
// (now) and 21 (later), the check boxes 22 (launch), 23 (readme) and 70
// (second program), 12 the closing text.
const char kFinish[] = PAGE_HEAD SIDE_PICTURE TEXT(10, 20, 50, "bold = true\n") TEXT(11, 80, 30, "")
    "[[control]]\nkind = \"radio\"\nid = 20\nstyle = [\"group\"]\nx = 190\ny = 112\nwidth = 290\nheight = 20\n"
    "[[control]]\nkind = \"radio\"\nid = 21\nx = 190\ny = 136\nwidth = 290\nheight = 20\n"
    "[[control]]\nkind = \"checkbox\"\nid = 22\nstyle = [\"group\"]\nx = 180\ny = 170\nwidth = 300\nheight = 20\n"
    "[[control]]\nkind = \"checkbox\"\nid = 23\nx = 180\ny = 195\nwidth = 300\nheight = 20\n"
    "[[control]]\nkind = \"checkbox\"\nid = 70\nx = 180\ny = 220\nwidth = 300\nheight = 20\n"
    TEXT(12, 255, 44, "") BUTTONS("", NEXT);

// Progress (13): the drawn bars 10 (the item) and 11 (the whole
// installation, with its label 21). Back and Next do nothing on this page.
const char kProgress[] = PAGE_HEAD
    "[[control]]\nkind = \"progress\"\nid = 10\nx = 20\ny = 60\nwidth = 460\nheight = 22\n"
    "[[control]]\nkind = \"static\"\nid = 21\nx = 20\ny = 100\nwidth = 460\nheight = 20\n"
    "[[control]]\nkind = \"progress\"\nid = 11\nstyle = [\"percent\"]\nx = 20\ny = 122\nwidth = 460\nheight = 22\n"
    BUTTONS("style = [\"disabled\"]\n", "style = [\"default\", \"disabled\"]\n");

const struct {
    uint32_t type;
    const char* text;
} kDefaults[] = {{2, kWelcome}, {7, kDestination}, {12, kFinish}, {13, kProgress}};

}  // namespace

const char* DefaultPageText(uint32_t type) {
    for (const auto& d : kDefaults)
        if (d.type == type) return d.text;
    return nullptr;
}
