// The builder's side of the wizard: [wizard] page lists, page descriptions
// compiled to templates and read back with the setup's own reader, the
// built-in templates, template files checked at build time, bitmaps
// rewritten to the plain form, and inspect decoding the pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "bitmap_bytes.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "graphics/bitmap_file.h"
#include "inspect/inspect.h"
#include "package/locator.h"
#include "package/resource_records.h"
#include "project/bitmap_rewrite.h"
#include "project/languages.h"
#include "project/project.h"
#include "template_bytes.h"
#include "test_files.h"
#include "write/dialog_writer.h"
#include "write/package_writer.h"

namespace {

// A different type from templatebytes::Bytes, the chained writer used below, which gathers its
// output in the std::string member b. Going from one to the other takes a copy through iterators.
typedef std::vector<uint8_t> Bytes;
using bitmapbytes::Put16;
using bitmapbytes::Put32;

// Googletest builds a new fixture for each TEST_F, so every test starts with its own folder
// object. The helpers have an order: Put the files a project names, then Load, because loading
// already opens and checks templates and bitmaps; Build does its own Load.
class WizardBuild : public ::testing::Test {
  protected:
    TempDir dir;

    // Writes a file under the project folder, making its folders.
    void Put(const std::string& name, const Bytes& data) {
        // Makes each parent folder in turn, outermost first: for "pages/p.bin" the slash at index
        // 5 gives "pages". A plain name such as "t.bin" has no slash and skips the loop. The
        // result of mkdir is ignored, so putting a second file in the same folder works.
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            mkdir((dir.path + "/" + name.substr(0, slash)).c_str(), 0755);
        WriteFile(dir.path + "/" + name, data);
    }
    // Loads the project text; false with the builder's error.
    bool Load(const std::string& toml, Project& p, std::string& error) {
        // The name is fixed because the tests search errors for "/project.toml:line:column:". Each
        // call overwrites the last text, which lets the table tests load case after case in one
        // folder.
        std::string path = dir.path + "/project.toml";
        WriteFile(path, Bytes(toml.begin(), toml.end()));
        return LoadProject(path, p, error);
    }
    // Builds onto a stand-in runtime (the package does not need a real one).
    std::string Build(const std::string& toml) {
        Project p;
        std::string error;
        // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value and
        // would not compile in a function that returns a string. After a failure the helper
        // therefore carries on and still returns the path.
        EXPECT_TRUE(Load(toml, p, error)) << error;
        std::string runtime = dir.path + "/runtime.bin", out = dir.path + "/setup.exe";
        // Writes 2 + 1022 = 1024 bytes that start with "MZ". The unnamed stream is destroyed at
        // the end of this statement, which flushes and closes the file before BuildSetup opens it.
        std::ofstream(runtime, std::ios::binary) << std::string("MZ") + std::string(1022, '\0');
        EXPECT_TRUE(BuildSetup(p, runtime, out, error)) << error;
        return out;
    }
};

// Runs one of the inspect functions into a temporary file and returns what it printed. The text
// comes back even when ok is false, so a failing test can show it.
std::string Capture(bool (*inspect)(const char*, FILE*), const std::string& path, bool* ok) {
    FILE* f = std::tmpfile();
    *ok = inspect(path.c_str(), f);
    std::string text;
    // The stream was just written to; it has to be repositioned before it may be read, and reading
    // must start at the first byte.
    std::rewind(f);
    // c is an int so that a byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) text += (char)c;
    std::fclose(f);
    return text;
}

// The length is passed along with the pointer, because templates hold zero bytes that would end a
// C string early.
ByteString B(const Bytes& b) { return ByteString::FromBytes(b.data(), (uint32_t)b.size()); }
// Takes exactly Length bytes, so a stray zero or a wrong length shows up as a mismatch instead of
// being cut off.
std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

// ---------------------------------------------------------------- page descriptions

const char kDescribed[] = R"([product]
name = "W"
[[wizard.page]]
type = 20
show_once = true
caption = "<LangID=1>Pick</LangID=1>"
width = 420
height = 300
font = "Verdana"
font_size = 9
font_bold = true
alignment = "bottom_right"
x = -5
y = 7
style = ["popup", "caption"]
ex_style = ["topmost"]
[[wizard.page.control]]
kind = "edit"
id = 10
x = 12
y = 20
width = 300
height = 23
text = "<InstallDir>"
variable = "<Folder>"
required = true
style = ["read_only"]
[[wizard.page.control]]
kind = "button"
id = 11
x = 320
y = 20
width = 80
height = 25
text = "Browse..."
browse = "folder"
browse_target = 10
text_colour = "#102030"
[[wizard.page.control]]
kind = "static"
x = 12
y = 60
width = 200
height = 20
text = "Home"
link = "http://example.com/"
bold = true
background_colour = "button_face"
[[wizard.page.control]]
kind = "listbox"
id = 12
x = 12
y = 90
width = 200
height = 80
items = ["one", "two"]
variable = "<Choice>"
[[wizard.page.control]]
kind = "static"
subtype = "bitmap"
id = 13
x = 220
y = 90
width = 100
height = 100
image = 7
[[wizard.page.control]]
kind = 12
id = 14
x = 12
y = 200
width = 300
height = 20
style = ["percent"]
text_colour = "#3232FF"
[[wizard.page]]
type = "progress"
)";

// The expected template, written field by field from the format's table
// (version 5: bindings, nine header words, font, caption, controls with the
// action word).
templatebytes::Bytes ExpectedDescribed() {
    // Kept as literal numbers on purpose: if the values came from the builder's own constants, a
    // wrong constant would change both sides and the comparison would still pass.
    templatebytes::Bytes t;
    t.Raw("RTT").U32(5);
    // Two bindings, each a variable name and the id of its control, in the order the controls
    // appear: the edit (10), then the list box (12). They stand ahead of the header, not with
    // their controls.
    t.U32(2).Text("<Folder>").U32(10).Text("<Choice>").U32(12);
    // Style is WS_POPUP 0x80000000 plus WS_CAPTION 0x00C00000, and 0x8 is WS_EX_TOPMOST. Then come
    // page flags, page id 20, alignment 8 for bottom_right, x, y, width and height. The -5 is
    // stored as 0xFFFFFFFB and must read back signed. show_once has no word here; it stays on the
    // PageModel.
    t.U32(0x80C00000).U32(0x8).U32(0).U32(20).U32(8).U32((uint32_t)-5).U32(7).U32(420).U32(300);
    t.U16(9).U16(1).Text("Verdana").Text("<LangID=1>Pick</LangID=1>");
    t.U32(6);
    // edit: child, visible, tab stop, auto horizontal scroll, read only; client edge + required
    t.U32(0x50010880).U32(0x80000200).U32(5).U32(0).U32(10).U32(12).U32(20).U32(300).U32(23);
    // Second half of a control: text colour, background colour, action, text, image. The edit sets
    // no colours, so it gets the defaults that inspect prints as window_text (0x1000000) and
    // window (0x2000000). An image of -2 means none.
    t.U32(0x1000000).U32(0x2000000).U32(0).Text("<InstallDir>").U32((uint32_t)-2);
    // button: browse for a folder into control 10
    t.U32(0x50010000).U32(0).U32(2).U32(0).U32(11).U32(320).U32(20).U32(80).U32(25);
    // Colours are stored with red in the low byte, so "#102030" becomes 0x302010. The action packs
    // the target control in the high half and the browse kind in the low half: 0x000A0001 is
    // control 10, folder.
    t.U32(0x302010).U32(0x3000000).U32(0x000A0001).Text("Browse...").U32((uint32_t)-2);
    // hyperlink static, bold, no id
    t.U32(0x50000000).U32(0x80000000).U32(1).U32(0).U32(0xFFFF).U32(12).U32(60).U32(200).U32(20);
    // A static with a link keeps its text and target inside one string, each between double
    // quotes. That is why a text holding a double quote is refused when a link is set. Bit 31 of
    // the extended style means bold on a static but required on an edit, and a control without an
    // id gets 0xFFFF.
    t.U32(0x1000000).U32(0x3000000).U32(0).Text("hyperlink:text=\"Home\" link=\"http://example.com/\"").U32((uint32_t)-2);
    // list box: notify, vertical scroll, no integral height
    t.U32(0x50210101).U32(0x200).U32(7).U32(0).U32(12).U32(12).U32(90).U32(200).U32(80);
    // The items of a list have no field of their own: they are joined with CR LF and take the
    // place of the text.
    t.U32(0x1000000).U32(0x2000000).U32(0).Text("one\r\ntwo").U32((uint32_t)-2);
    // bitmap static (SS_BITMAP) with package image 7
    t.U32(0x5000000E).U32(0).U32(1).U32(4).U32(13).U32(220).U32(90).U32(100).U32(100);
    // The subtype word 4 comes from "bitmap", and the last word now holds the image id 7 in place
    // of -2.
    t.U32(0x1000000).U32(0x4000000).U32(0).Text("").U32(7);
    // drawn progress bar with percentage
    t.U32(1).U32(0).U32(12).U32(0).U32(14).U32(12).U32(200).U32(300).U32(20);
    // The drawn bar does not use window style bits: its whole style is 1 for "percent", without
    // child or visible. "#3232FF" is stored as 0xFF3232, and the unset background is 0, unlike the
    // window controls.
    t.U32(0xFF3232).U32(0).U32(0).Text("").U32((uint32_t)-2);
    return t;
}

// Checks the same page twice: the written bytes against a hand-made template, then the values the
// setup's reader gets from those bytes. The first catches a changed layout, the second a reader
// and writer that no longer agree.
TEST_F(WizardBuild, ADescriptionCompilesToTheTemplateTheSetupReads) {
    Project p;
    std::string error;
    ASSERT_TRUE(Load(kDescribed, p, error)) << error;
    ASSERT_EQ(p.wizard.pages.size(), 2u);
    const PageModel& m = p.wizard.pages[0];
    EXPECT_EQ(m.type, 20u);
    EXPECT_TRUE(m.showOnce);
    EXPECT_FALSE(m.raw);
    Bytes written = WriteDialogTemplate(m.dialog);
    templatebytes::Bytes expected = ExpectedDescribed();
    EXPECT_EQ(std::string(written.begin(), written.end()), expected.b);

    // Read back by the setup's reader, field by field.
    PageTemplate t;
    // Fatal, since the checks below follow pointers into the parsed template.
    ASSERT_EQ(ParseTemplate(B(written), t, nullptr), kTemplateOk);
    EXPECT_EQ(t.Header.Version, 5u);
    EXPECT_EQ(t.Header.Style, 0x80C00000u);
    EXPECT_EQ(t.Header.ExStyle, 0x8u);
    EXPECT_EQ(t.Header.PageFlags, 0u);
    EXPECT_EQ(t.Header.PageId, 20u);
    EXPECT_EQ(t.Header.Alignment, 8u);
    EXPECT_EQ(t.Header.X, -5);
    EXPECT_EQ(t.Header.Y, 7);
    EXPECT_EQ(t.Header.Width, 420);
    EXPECT_EQ(t.Header.Height, 300);
    EXPECT_EQ(t.Header.FontSize, 9);
    EXPECT_EQ(t.Header.FontFlags, 1);
    EXPECT_EQ(S(t.Header.FontFace), "Verdana");
    EXPECT_EQ(S(t.Header.Caption), "<LangID=1>Pick</LangID=1>");
    ASSERT_EQ(t.Bindings.Count, 2);
    EXPECT_EQ(S(t.Binding(0)->Name), "<Folder>");
    EXPECT_EQ(t.Binding(0)->ControlId, 10u);
    EXPECT_EQ(S(t.Binding(1)->Name), "<Choice>");
    EXPECT_EQ(t.Binding(1)->ControlId, 12u);
    ASSERT_EQ(t.Controls.Count, 6);
    struct Want {
        uint32_t style, exStyle, kind, subtype, id;
        int32_t x, y, w, h;
        uint32_t text, back, action;
        const char* caption;
        int32_t image;
    } const want[] = {
        {0x50010880, 0x80000200, 5, 0, 10, 12, 20, 300, 23, 0x1000000, 0x2000000, 0, "<InstallDir>", -2},
        {0x50010000, 0, 2, 0, 11, 320, 20, 80, 25, 0x302010, 0x3000000, 0x000A0001, "Browse...", -2},
        {0x50000000, 0x80000000, 1, 0, 0xFFFF, 12, 60, 200, 20, 0x1000000, 0x3000000, 0,
         "hyperlink:text=\"Home\" link=\"http://example.com/\"", -2},
        {0x50210101, 0x200, 7, 0, 12, 12, 90, 200, 80, 0x1000000, 0x2000000, 0, "one\r\ntwo", -2},
        {0x5000000E, 0, 1, 4, 13, 220, 90, 100, 100, 0x1000000, 0x4000000, 0, "", 7},
        {1, 0, 12, 0, 14, 12, 200, 300, 20, 0xFF3232, 0, 0, "", -2},
    };
    // The fatal check on Controls.Count above guarantees the six controls, so Control(i) has
    // something to point at.
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const TemplateControl& c = *t.Control(i);
        const Want& w = want[i];
        EXPECT_EQ(c.Style, w.style);
        EXPECT_EQ(c.ExStyle, w.exStyle);
        EXPECT_EQ(c.Kind, w.kind);
        EXPECT_EQ(c.Subtype, w.subtype);
        EXPECT_EQ(c.Id, w.id);
        EXPECT_EQ(c.X, w.x);
        EXPECT_EQ(c.Y, w.y);
        EXPECT_EQ(c.Width, w.w);
        EXPECT_EQ(c.Height, w.h);
        EXPECT_EQ(c.TextColour, w.text);
        EXPECT_EQ(c.BackColour, w.back);
        EXPECT_EQ(c.Action, w.action);
        EXPECT_EQ(S(c.Text), w.caption);
        EXPECT_EQ(c.ImageId, w.image);
    }
    ByteString caption, target;
    // Takes apart the joined string of the third control (index 2) and must give back the two
    // values written in the project.
    EXPECT_TRUE(ParseHyperlink(t.Control(2)->Text, caption, target));
    EXPECT_EQ(S(caption), "Home");
    EXPECT_EQ(S(target), "http://example.com/");
}

// Every wrong page description is refused at its key, with the reason.
TEST_F(WizardBuild, BadDescriptionsAreRefusedWithTheReason) {
    const std::string head = "[product]\nname = \"W\"\n[[wizard.page]]\ntype = 15\n";
    // Added after the body, where it moves no line numbers. Without it the list would also break
    // the rule that a progress page is required, and a case would no longer have just one fault.
    const std::string progress = "[[wizard.page]]\ntype = \"progress\"\n";
    const std::string control = "[[wizard.page.control]]\n";
    // A missing key is reported at its table's line, column 1. A wrong value is reported where the
    // value starts: "kind = " is 7 characters, so its value is at column 8. Inside an array it is
    // the element: in style = ["read_only", "sort"] the second one starts at column 23.
    struct Case {
        std::string body;  // after the head (line 5 on)
        const char* where;
        const char* message;
    } const cases[] = {
        {control + "x = 1\nwidth = 5\nheight = 5\n", "project.toml:5:1:", "kind: is required"},
        {control + "kind = \"slider\"\nwidth = 5\nheight = 5\n", "project.toml:6:8:", "\"slider\" is not one of"},
        {control + "kind = 0\nwidth = 5\nheight = 5\n", "project.toml:6:8:", "0 names no window class"},
        {control + "kind = \"static\"\nwidth = 5\n", "project.toml:5:1:", "height: is required"},
        {control + "kind = \"button\"\nwidth = 5\nheight = 5\nrequired = true\n", "project.toml:9:12:",
         "required: is for a checkbox, radio, edit or ipaddress"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\nbold = true\n", "project.toml:9:8:", "bold: is for a static"},
        {control + "kind = \"static\"\nwidth = 5\nheight = 5\nvariable = \"<V>\"\nid = 4\n", "project.toml:9:12:",
         "variable: is for a control with a value"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\nvariable = \"<V>\"\n", "project.toml:9:12:",
         "needs the control's `id`"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\ntext_colour = \"transparent\"\n", "project.toml:9:15:",
         "cannot be \"transparent\""},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\nbackground_colour = \"#12345\"\n", "project.toml:9:21:",
         "must be a colour"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\nstyle = [\"read_only\", \"sort\"]\n",
         "project.toml:9:23:", "\"sort\" is not one of"},
        {control + "kind = \"progress\"\nwidth = 5\nheight = 5\nstyle = [\"hidden\"]\n", "project.toml:9:10:",
         "\"hidden\" is not one of percent"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\nex_style = 2147484160\n", "project.toml:9:12:",
         "sets bit 31"},
        {control + "kind = \"button\"\nwidth = 5\nheight = 5\nbrowse = \"folder\"\n", "project.toml:9:10:",
         "needs `browse_target`"},
        {control + "kind = \"button\"\nid = 3\nwidth = 5\nheight = 5\nbrowse = \"file\"\nbrowse_target = 9\n",
         "project.toml:11:17:", "9 is not the id of another control"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\nbrowse = \"file\"\nbrowse_target = 9\n",
         "project.toml:9:10:", "browse: is for a button"},
        {control + "kind = \"edit\"\nid = 8\nwidth = 5\nheight = 5\n" + control + "kind = \"edit\"\nid = 8\nwidth = 5\nheight = 5\n",
         "project.toml:12:6:", "8 is taken by an earlier control"},
        {control + "kind = \"static\"\nwidth = 5\nheight = 5\nitems = [\"a\"]\n", "project.toml:9:9:",
         "items: is for a listbox or a combobox"},
        {control + "kind = \"static\"\nwidth = 5\nheight = 5\ntext = \"say \\\"hi\\\"\"\nlink = \"x\"\n",
         "project.toml:9:8:", "holds a double quote"},
        {control + "kind = \"edit\"\nwidth = 70000\nheight = 5\n", "project.toml:7:9:", "outside 0 .. 32767"},
        {control + "kind = \"edit\"\nwidth = 5\nheight = 5\ncolour = \"#000000\"\n", "project.toml:9:1:", "colour"},
        {"height = 10\n", "project.toml:5:10:", "outside 19 .. 32767"},
        {"alignment = \"middle\"\n", "project.toml:5:13:", "\"middle\" is not one of"},
        {"style = [\"popup\", \"child\"]\n", "project.toml:5:19:", "\"child\" is not one of popup"},
        {"template = \"t.bin\"\ncaption = \"x\"\n", "project.toml:6:11:", "which `template` (a template file) replaces"},
    };
    // For the last case, which names this file. One byte is not a whole template, yet the expected
    // error is about the caption next to `template`, so that rule must be reported ahead of the
    // file's content.
    Put("t.bin", Bytes(1, 'R'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Project p;
        std::string error;
        EXPECT_FALSE(Load(head + c.body + progress, p, error));
        // The leading slash ties the match to the start of the file name, and the colon that ends
        // each position keeps 5:1 from matching 5:13.
        EXPECT_NE(error.find(std::string("/") + c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The page list: names for the standard types, numbers only for custom
// pages, a progress page required, an uninstaller page only at the end.
TEST_F(WizardBuild, PageListRules) {
    const std::string uninstallerPage = templatebytes::Template(5).b;
    Put("t.bin", Bytes(uninstallerPage.begin(), uninstallerPage.end()));
    // types is the expected page order and is compared only when message is null. An empty project
    // or a bare [wizard] gives the single progress page, 13. The long case shows that the order is
    // that of the text, not of the type numbers: 2, 7, 13, 12, 14.
    struct Case {
        const char* pages;
        const char* message;  // null: it loads
        std::vector<uint32_t> types;
    } const cases[] = {
        {"", nullptr, {13}},
        {"[wizard]\n", nullptr, {13}},
        {"[[wizard.page]]\ntype = \"welcome\"\n[[wizard.page]]\ntype = \"destination\"\n[[wizard.page]]\n"
         "type = \"progress\"\n[[wizard.page]]\ntype = \"finish\"\n[[wizard.page]]\ntype = \"uninstaller\"\n"
         "template = \"t.bin\"\n",
         nullptr, {2, 7, 13, 12, 14}},
        {"[[wizard.page]]\ntype = \"welcome\"\n", "lists no progress page", {}},
        {"[[wizard.page]]\ntype = \"uninstaller\"\ntemplate = \"t.bin\"\n[[wizard.page]]\ntype = \"progress\"\n",
         "must be the last page", {}},
        {"[[wizard.page]]\ntype = 13\n", "a standard page is written by name", {}},
        {"[[wizard.page]]\ntype = \"licence\"\n", "\"licence\" is not one of", {}},
        {"[[wizard.page]]\ntype = \"license\"\n[[wizard.page]]\ntype = \"progress\"\n",
         "\"license\" has no built-in template", {}},
        {"[[wizard.page]]\nshow_once = true\n", "type: is required", {}},
        {"[wizard]\npages = []\n", "unknown", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        Project p;
        std::string error;
        // A fresh Project is used for every case, so pages from an earlier load cannot slip into
        // the list.
        bool loaded = Load(std::string("[product]\nname = \"W\"\n") + c.pages, p, error);
        if (c.message) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            // Only the presence of a position is checked here; the exact line and column are
            // covered by the description test above.
            EXPECT_NE(error.find("/project.toml:"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(loaded) << error;
        std::vector<uint32_t> types;
        for (const PageModel& m : p.wizard.pages) types.push_back(m.type);
        EXPECT_EQ(types, c.types);
    }
}

// The built-in templates carry the control ids their page classes address.
TEST_F(WizardBuild, BuiltInTemplatesHaveTheIdsOfTheirPages) {
    struct Want {
        uint32_t id, kind;
    };
    // These three ids are expected on every built-in page, so they are kept apart and added to
    // each case's own list below.
    const Want buttons[] = {{3, kKindButton}, {1, kKindButton}, {2, kKindButton}};
    struct Case {
        uint32_t type;
        std::vector<Want> controls;
    } const cases[] = {
        {2, {{10, kKindStatic}, {11, kKindStatic}, {12, kKindStatic}, {13, kKindStatic}, {14, kKindStatic}}},
        {7, {{30, kKindStatic}, {31, kKindStatic}, {32, kKindGroup}, {10, kKindEdit}, {4, kKindButton}}},
        {12, {{10, kKindStatic}, {11, kKindStatic}, {20, kKindRadio}, {21, kKindRadio}, {22, kKindCheckBox},
              {23, kKindCheckBox}, {70, kKindCheckBox}, {12, kKindStatic}}},
        {13, {{10, kKindProgress}, {21, kKindStatic}, {11, kKindProgress}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DialogModel d;
        ASSERT_TRUE(DefaultPageDialog(c.type, d));
        PageTemplate t;
        // Goes through the writer and the reader, so the ids and places are checked as the setup
        // will see them and not as the builder's model holds them.
        ASSERT_EQ(ParseTemplate(B(WriteDialogTemplate(d)), t, nullptr), kTemplateOk);
        EXPECT_EQ(t.Header.PageId, c.type);
        std::vector<Want> want = c.controls;
        want.insert(want.end(), std::begin(buttons), std::end(buttons));
        for (const Want& w : want) {
            // Counts all matches instead of stopping at the first, so a missing id (0) and a
            // doubled one (2) both fail.
            int found = 0;
            for (int32_t i = 0; i < t.Controls.Count; i++)
                if (t.Control(i)->Id == w.id) {
                    found++;
                    EXPECT_EQ(t.Control(i)->Kind, w.kind) << "id " << w.id;
                    EXPECT_TRUE(t.Control(i)->X >= 0 && t.Control(i)->X + t.Control(i)->Width <= t.Header.Width)
                        << "id " << w.id;
                    // A control must end at least 18 above the header's height: on a page 300 high
                    // the lowest allowed bottom edge is 282. This fits the range 19 .. 32767 for a
                    // page height, whose smallest value leaves 1.
                    EXPECT_TRUE(t.Control(i)->Y >= 0 && t.Control(i)->Y + t.Control(i)->Height <= t.Header.Height - 18)
                        << "id " << w.id;
                }
            EXPECT_EQ(found, 1) << "id " << w.id;
        }
    }
    // Nothing handles Back and Next on the progress page: they are disabled.
    DialogModel progress;
    ASSERT_TRUE(DefaultPageDialog(13, progress));
    int disabled = 0;
    // 0x08000000 is WS_DISABLED. Each of the controls 1 and 3 adds one when the bit is set, so the
    // total of 2 also fails if one of them is absent. Control 2 must not have the bit.
    for (const TemplateControl& c : progress.controls)
        if (c.Id == 1 || c.Id == 3) disabled += (c.Style & 0x08000000u) != 0;
        else if (c.Id == 2) EXPECT_EQ(c.Style & 0x08000000u, 0u) << "Cancel works on the progress page";
    EXPECT_EQ(disabled, 2);
}

// ---------------------------------------------------------------- template files

TEST_F(WizardBuild, TemplateFilesAreCheckedWithTheReasonAndTheFile) {
    // The base for the bad files: cutting 6 bytes from the end breaks it inside a control, and
    // adding 1 << 20 = 1048576 zeros makes it exceed the size limit by its own length.
    std::string valid = templatebytes::Template(3).b;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } const cases[] = {
        {"200 junk bytes", std::string(200, '\x5A'), "wrong magic"},
        {"cut in a control", valid.substr(0, valid.size() - 6), "damaged"},
        {"larger than the setup reads", valid + std::string(1u << 20, '\0'), "larger than the 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses one path, so the project text and the expected position stay the same
        // while the bytes change.
        Put("pages/p.bin", Bytes(c.bytes.begin(), c.bytes.end()));
        Project p;
        std::string error;
        EXPECT_FALSE(Load("[product]\nname = \"W\"\n[[wizard.page]]\ntype = 16\ntemplate = \"pages/p.bin\"\n"
                          "[[wizard.page]]\ntype = \"progress\"\n",
                          p, error));
        EXPECT_NE(error.find("/project.toml:5:12: template \"pages/p.bin\": " + std::string(c.reason)), std::string::npos) << error;
    }
    // A valid file is carried byte for byte.
    Put("pages/p.bin", Bytes(valid.begin(), valid.end()));
    Project p;
    std::string error;
    ASSERT_TRUE(Load("[product]\nname = \"W\"\n[[wizard.page]]\ntype = 16\ntemplate = \"pages/p.bin\"\n"
                     "[[wizard.page]]\ntype = \"progress\"\n",
                     p, error))
        << error;
    // raw marks a page that carries a file's bytes; a page described in the project, as in the
    // first test, has it false.
    EXPECT_TRUE(p.wizard.pages[0].raw);
    EXPECT_EQ(PageTemplateBytes(p.wizard.pages[0]), Bytes(valid.begin(), valid.end()));
}

// ---------------------------------------------------------------- bitmaps

Bytes FileHeader(uint32_t size, uint32_t offset) {
    // The 14-byte file header: "BM", size, a reserved zero word and the offset of the pixels. The
    // inputs below mostly give 0 as the size, so the rewrite must not rely on it, while the
    // expected outputs state the real one.
    Bytes b = {'B', 'M'};
    Put32(b, size);
    Put32(b, 0);
    Put32(b, offset);
    return b;
}
// Appends the 40-byte information header. A negative h marks rows stored top-down; the cast keeps
// its bits, so -2 is written as 0xFFFFFFFE. With compression 0, both pixels and colours may be 0
// in a valid file.
void InfoHeader(Bytes& b, int32_t w, int32_t h, uint32_t bits, uint32_t compression, uint32_t pixels,
                uint32_t colours) {
    Put32(b, 40);
    Put32(b, (uint32_t)w);
    Put32(b, (uint32_t)h);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, pixels);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, 0);
}

TEST(BitmapRewrite, EveryFormBecomesThePlainOne) {
    // A core header, 1 bit, two 3-byte colours, 2 x 2, with bytes between
    // the table and the pixels and after the rows.
    Bytes core = FileHeader(0, 14 + 12 + 6 + 3);
    // The 12-byte core header has 16-bit width and height, and its colours take 3 bytes instead of
    // 4.
    Put32(core, 12);
    Put16(core, 2);
    Put16(core, 2);
    Put16(core, 1);
    Put16(core, 1);
    core.insert(core.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});  // two colours: blue, green, red
    core.insert(core.end(), {0xEE, 0xEE, 0xEE});                    // gap
    // A row of two 1-bit pixels needs one byte and is padded to four. The trailing 0x99 lies
    // beyond both rows and must not reach the output.
    core.insert(core.end(), {0x80, 0, 0, 0, 0x40, 0, 0, 0, 0x99});  // rows bottom-up, then junk
    // 54 bytes of headers, 2 colours of 4 bytes and 2 rows of 4 bytes make 70 in all, with the
    // pixels at 62.
    Bytes corePlain = FileHeader(54 + 8 + 8, 62);
    InfoHeader(corePlain, 2, 2, 1, 0, 8, 2);
    // Each colour gains a fourth byte of 0, and the gap and the junk are gone. The rows keep their
    // order because they were already bottom-up.
    corePlain.insert(corePlain.end(), {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0, 0x80, 0, 0, 0, 0x40, 0, 0, 0});

    // A 40-byte header, 24 bits, top-down 1 x 2: the rows change places.
    Bytes top = FileHeader(0, 54);
    InfoHeader(top, 1, -2, 24, 0, 0, 0);
    top.insert(top.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    Bytes topPlain = FileHeader(54 + 8, 54);
    InfoHeader(topPlain, 1, 2, 24, 0, 8, 0);
    // Each row is 3 bytes of pixel and 1 of padding. The rows move as whole units, and the height
    // becomes +2.
    topPlain.insert(topPlain.end(), {4, 5, 6, 0, 1, 2, 3, 0});

    // 16 bits with bit fields 5-6-5: pure red, pure green, half blue becomes 24 bits.
    Bytes fields = FileHeader(0, 54 + 12);
    // Compression 3 is BI_BITFIELDS: three colour masks follow the header, which puts the pixels
    // at 54 + 12 = 66.
    InfoHeader(fields, 3, 1, 16, 3, 0, 0);
    Put32(fields, 0xF800);
    Put32(fields, 0x07E0);
    Put32(fields, 0x001F);
    // The words 0xF800, 0x07E0 and 0x0010, low byte first. Three pixels take 6 bytes, padded to 8.
    fields.insert(fields.end(), {0x00, 0xF8, 0xE0, 0x07, 0x10, 0x00, 0, 0});
    Bytes fieldsPlain = FileHeader(54 + 12, 54);
    InfoHeader(fieldsPlain, 3, 1, 24, 0, 12, 0);
    // Full red and full green become 255. Blue is 16 of 31, and 16 * 255 / 31 = 131.6 gives 132.
    // Pixels are stored blue, green, red; the 9 bytes are padded to 12.
    fieldsPlain.insert(fieldsPlain.end(), {0, 0, 255, 0, 255, 0, 132, 0, 0, 0, 0, 0});

    // An 8-bit file whose colour count is 0 gets its 256 entries stated.
    Bytes eight = FileHeader(0, 54 + 1024);
    // In an 8-bit bitmap a colour count of 0 stands for the full 256, so the table takes 1024
    // bytes although the header does not say so.
    InfoHeader(eight, 1, 1, 8, 0, 0, 0);
    for (int i = 0; i < 256; i++) eight.insert(eight.end(), {(uint8_t)i, 0, 0, 0});
    eight.insert(eight.end(), {7, 0, 0, 0});
    Bytes eightPlain = FileHeader(54 + 1024 + 4, 54 + 1024);
    InfoHeader(eightPlain, 1, 1, 8, 0, 4, 256);
    // Table and pixels are copied over from byte 54: only the header fields differ between input
    // and output here.
    eightPlain.insert(eightPlain.end(), eight.begin() + 54, eight.end());

    // Serves as both input and expected output: a bitmap already in the plain form must come
    // through byte for byte.
    Bytes plain = bitmapbytes::Plain(7, 3, 4, 16, 3);
    // in and want are references, so the bitmaps above must stay alive for as long as the table is
    // used.
    struct Case {
        const char* what;
        const Bytes& in;
        const Bytes& want;
    } const cases[] = {
        {"core header, gap, junk", core, corePlain}, {"top-down 24 bits", top, topPlain},
        {"16-bit bit fields", fields, fieldsPlain},     {"8 bits, count 0", eight, eightPlain},
        {"plain already", plain, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        ASSERT_EQ(RewriteBitmap(c.in, out), kBitmapOk);
        EXPECT_EQ(out, c.want);
        // The setup's reader takes it with the pixels right after the table.
        BitmapFile bf;
        ASSERT_EQ(ReadBitmapFile(out.data(), (uint32_t)out.size(), bf), kBitmapOk);
        // No gap is allowed: two colours give 62, a 24-bit file with none gives 54, and 256
        // colours give 1078.
        EXPECT_EQ(bf.PixelOffset, 54 + 4 * bf.Info.ClrUsed);
        EXPECT_FALSE(bf.TopDown);
    }
}

TEST_F(WizardBuild, DamagedBitmapsAreRefusedWithTheReason) {
    Bytes shortRows = FileHeader(0, 54);
    InfoHeader(shortRows, 4, 4, 24, 0, 0, 0);
    // A row is 4 pixels of 3 bytes, 12 in all with no padding, and four rows make 48. One byte
    // less is the smallest possible shortage.
    shortRows.resize(shortRows.size() + 47);  // 48 bytes of rows wanted
    Bytes rle = FileHeader(0, 54);
    // Compression 1 is BI_RLE8. The file has no table or rows, so the expected reason "compressed"
    // must be found before the missing data is.
    InfoHeader(rle, 1, 1, 8, 1, 0, 0);
    Put("art/short.bmp", shortRows);
    // Begins with the character '0'. It is used twice below: the wizard bitmap is refused for
    // lacking "BM", while the background, which may also be a JPEG, gets a different message.
    Put("art/text.bmp", Bytes{'0', '0', '0', '0', ':', ' ', '4', '2', '4', 'd', ' ', 'f', '6', '0', '0'});
    Put("art/rle.bmp", rle);
    Put("art/good.bmp", bitmapbytes::Plain(2, 2, 24, 0, 1));
    struct Case {
        std::string body;
        const char* message;
    } const cases[] = {
        {"[wizard]\nbitmap = \"art/short.bmp\"\n",
         "project.toml:4:10: [wizard] bitmap: \"art/short.bmp\": not a Windows bitmap the setup can show: the rows "
         "do not fit"},
        {"[wizard]\nbitmap = \"art/text.bmp\"\n",
         "project.toml:4:10: [wizard] bitmap: \"art/text.bmp\": not a Windows bitmap the setup can show: does not "
         "start with \"BM\""},
        {"[[resources.bitmap]]\nid = 5\nfile = \"art/rle.bmp\"\n",
         "project.toml:5:8: [[resources.bitmap]] #1 file: \"art/rle.bmp\": not a Windows bitmap the setup can show: "
         "compressed"},
        {"[resources]\nbackground = \"art/text.bmp\"\n",
         "project.toml:4:14: [resources] background: \"art/text.bmp\" is neither a JPEG nor a Windows bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Project p;
        std::string error;
        EXPECT_FALSE(Load("[product]\nname = \"W\"\n" + c.body, p, error));
        EXPECT_NE(error.find(std::string("/") + c.message), std::string::npos) << error;
    }
    // The wizard image goes into the package compressed at header words 8 and 12.
    std::string setup = Build("[product]\nname = \"W\"\n[wizard]\nbitmap = \"art/good.bmp\"\n");
    // Fills the global g_Setup that the next two lines read, hence the fatal check: without a
    // located package they would look at whatever the global held before.
    ASSERT_EQ(LocatePackageIn(setup.c_str()), kLocateOk);
    // Compared only with 0, since the actual size depends on the compressor. The header words are
    // read big-endian.
    EXPECT_NE(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kWizardImageSize), 0u);
    EXPECT_NE(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kWizardImageOffset), 0u);
}

// ---------------------------------------------------------------- inspect

TEST_F(WizardBuild, InspectShowsPagesAndControlsByName) {
    // Uses the same description as the compile test, so the names printed here can be set against
    // the numbers in ExpectedDescribed.
    std::string setup = Build(kDescribed);
    bool ok = false;
    std::string text = Capture(InspectSetup, setup, &ok);
    ASSERT_TRUE(ok) << text;
    // Pieces of the output, not the whole. The page line stops after "template " so that what
    // follows is left open, while a piece ending in a newline also pins the end of its line.
    // Controls are counted from 1, so #6 is index 5, and the missing id appears as 65535.
    for (const char* line : {
             "  page records: 2\n",
             "    #1 custom 20 (type 20), show_once yes, condition none, template ",
             "      template version 5: style popup+caption, ex_style topmost, page_flags 0, page_id 20, "
             "alignment bottom_right, x -5, y 7, width 420, height 300, font_size 9, font_flags bold, "
             "font \"Verdana\", caption \"<LangID=1>Pick</LangID=1>\"\n",
             "      binding: variable \"<Folder>\", control 10\n",
             "      control #1: style auto_horizontal_scroll+read_only+visible+child+tab_stop, ex_style "
             "client_edge+required, kind edit, subtype 0, id 10, x 12, y 20, width 300, height 23, text_colour "
             "window_text, background_colour window, action none, text \"<InstallDir>\", image none\n",
             "action browse folder -> 10, text \"Browse...\"",
             "text_colour #102030, background_colour button_face",
             "ex_style bold, kind static, subtype text, id 65535",
             "kind static, subtype bitmap, id 13",
             "image 7\n",
             "      control #6: style percent, ex_style none, kind progress, subtype 0, id 14",
             "    #2 progress (type 13)",
             "  wizard image: none\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // Reads the same package again through the JSON form, and ok is overwritten by this call.
    std::string json = Capture(InspectSetupJson, setup, &ok);
    ASSERT_TRUE(ok) << json;
    // The fragments contain no spaces between tokens, so the compact form is part of what is
    // checked. The line break between list items must appear escaped as \r\n inside the string.
    for (const char* part : {
             "\"pages\":[{\"type\":20,\"page\":\"custom 20\",\"show_once\":true,\"has_condition\":false,",
             "\"bindings\":[{\"variable\":\"<Folder>\",\"control\":10},{\"variable\":\"<Choice>\",\"control\":12}]",
             "\"kind\":\"button\",\"subtype\":0,\"id\":11,\"x\":320",
             "\"action\":\"browse folder -> 10\",\"text\":\"Browse...\",\"image\":\"none\"",
             "\"text\":\"one\\r\\ntwo\"",
             "{\"type\":13,\"page\":\"progress\"",
         })
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

// ---------------------------------------------------------------- messages

// Message 10 is the question ConfirmExit asks with Yes and No.
TEST(WizardMessages, TheExitQuestionIsAQuestion) {
    // The index is the message's number, so inserting an entry ahead of it in either table shifts
    // the text and fails here.
    EXPECT_STREQ(kEnglishMessages[10], "Do you really want to exit setup?");
    // The comparison is byte by byte, so the umlaut must have the same encoding in this file and
    // in the message table.
    EXPECT_STREQ(kGermanMessages[10], "Möchten Sie das Setup wirklich beenden?");
}

}  // namespace
