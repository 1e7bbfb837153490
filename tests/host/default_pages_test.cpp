// The builder's built-in pages and the texts they show: every built-in
// template read back with the setup's ParseTemplate holds exactly the
// controls its page class uses, of the right kinds, laid out without
// overlaps on one button row; the default page list of a project without
// [[wizard.page]]; [license] and [readme] written as text tables, byte for
// byte, shown by inspect, and refused when a text could never be shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "format/package_layout.h"
#include "format/toc_bits.h"
#include "foundation/state/setup_state.h"
#include "inspect/inspect.h"
#include "project/page_texts.h"
#include "project/project.h"
#include "test_files.h"
#include "wizard/template.h"
#include "write/dialog_writer.h"
#include "write/package_writer.h"
#include "write/page_texts_writer.h"

namespace {

typedef std::vector<uint8_t> Bytes;

ByteString B(const Bytes& b) { return ByteString::FromBytes(b.data(), (uint32_t)b.size()); }
std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

const uint32_t kRequiredBit = 0x80000000u;  // the setup's own ex-style bit: a required control
const uint32_t kReadOnly = 0x800, kMultiline = 0x4;
const uint32_t kNoId = 0xFFFF;

// What a page class finds by id: the kind, and the style bits it needs.
struct Want {
    uint32_t id, kind;
    uint32_t style = 0;    // bits the control must have
    uint32_t exStyle = 0;  // engine bits it must have (required)
};

// Page type -> the controls its class uses (besides Back 3, Next 1,
// Cancel 2 on every page).
const std::map<uint32_t, std::vector<Want>> kPageControls = {
    {1, {{30, kKindStatic}, {10, kKindListBox}}},
    {2, {{10, kKindStatic}, {11, kKindStatic}, {12, kKindStatic}, {13, kKindStatic}, {14, kKindStatic}}},
    {3, {{10, kKindStatic}, {11, kKindStatic}, {12, kKindRichEdit, kReadOnly}, {100, kKindButton},
         {20, kKindCheckBox, 0, kRequiredBit}}},
    {4, {{10, kKindRichEdit, kReadOnly}, {100, kKindButton}}},
    {5, {{10, kKindStatic}, {11, kKindStatic}, {12, kKindStatic}, {13, kKindStatic}, {15, kKindListBox},
         {4, kKindButton}}},
    {6, {{10, kKindStatic}, {11, kKindStatic}, {20, kKindEdit}, {21, kKindEdit}, {45, kKindStatic}}},
    {7, {{30, kKindStatic}, {31, kKindStatic}, {32, kKindStatic}, {10, kKindEdit}, {4, kKindButton}}},
    {8, {{10, kKindEdit}, {11, kKindListBox, 0x1 /* notify: the page follows the selection */}, {30, kKindStatic},
         {31, kKindStatic}}},
    {9, {{10, kKindRadio}, {11, kKindRadio}, {12, kKindRadio}, {25, kKindStatic}, {27, kKindStatic},
         {26, kKindStatic}, {30, kKindStatic}}},
    {10, {{10, kKindTreeView}, {30, kKindStatic}, {33, kKindStatic}, {31, kKindStatic}, {32, kKindStatic},
          {24, kKindStatic}, {25, kKindStatic}, {26, kKindStatic}}},
    {11, {{10, kKindEdit, kReadOnly | kMultiline}}},
    {12, {{10, kKindStatic}, {11, kKindStatic}, {12, kKindStatic}, {20, kKindRadio}, {21, kKindRadio},
          {22, kKindCheckBox}, {23, kKindCheckBox}, {70, kKindCheckBox}}},
    {13, {{10, kKindProgress}, {11, kKindProgress}, {21, kKindStatic}}},
};

// Controls no page class fills: they carry an English (language 1) and a
// German (1031) text. Page type -> ids (kNoId: the heading of the title
// area, which has no id).
const std::map<uint32_t, std::vector<uint32_t>> kOwnTexts = {
    {3, {100, 20}}, {4, {kNoId, 100}}, {5, {kNoId}}, {11, {kNoId}}, {12, {70}}, {13, {kNoId}},
};

bool Overlap(const TemplateControl& a, const TemplateControl& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

TEST(DefaultPages, EveryStandardPageHasExactlyTheControlsOfItsClass) {
    const Want buttons[] = {{3, kKindButton}, {1, kKindButton}, {2, kKindButton}};
    std::map<uint32_t, std::vector<int32_t>> buttonRow;  // id -> x, y, width, height on the first page
    for (uint32_t type = 1; type <= 13; type++) {
        SCOPED_TRACE("page type " + std::to_string(type));
        ASSERT_TRUE(kPageControls.count(type));
        DialogModel d;
        ASSERT_TRUE(DefaultPageDialog(type, d));
        PageTemplate t;
        ASSERT_EQ(ParseTemplate(B(WriteDialogTemplate(d)), t, nullptr), kTemplateOk);
        EXPECT_EQ(t.Header.PageId, type);
        EXPECT_EQ(t.Header.Width, 500);
        EXPECT_EQ(t.Header.Height, 380);
        std::vector<Want> want = kPageControls.at(type);
        want.insert(want.end(), std::begin(buttons), std::end(buttons));
        // Exactly these ids: none missing, none twice, none more.
        std::map<uint32_t, const TemplateControl*> byId;
        for (int32_t i = 0; i < t.Controls.Count; i++) {
            const TemplateControl* c = t.Control(i);
            if (c->Id == kNoId) continue;
            EXPECT_TRUE(byId.emplace(c->Id, c).second) << "id " << c->Id << " twice";
        }
        EXPECT_EQ(byId.size(), want.size());
        for (const Want& w : want) {
            auto it = byId.find(w.id);
            if (it == byId.end()) {
                ADD_FAILURE() << "no control " << w.id;
                continue;
            }
            const TemplateControl& c = *it->second;
            EXPECT_EQ(c.Kind, w.kind) << "id " << w.id;
            EXPECT_EQ(c.Style & w.style, w.style) << "id " << w.id;
            EXPECT_EQ(c.ExStyle & w.exStyle, w.exStyle) << "id " << w.id;
        }
        // Inside the client area, and no two controls on one spot.
        for (int32_t i = 0; i < t.Controls.Count; i++) {
            const TemplateControl& a = *t.Control(i);
            EXPECT_TRUE(a.X >= 0 && a.X + a.Width <= t.Header.Width && a.Y >= 0 &&
                        a.Y + a.Height <= t.Header.Height - 18)
                << "control #" << i + 1;
            for (int32_t k = i + 1; k < t.Controls.Count; k++)
                EXPECT_FALSE(Overlap(a, *t.Control(k))) << "controls #" << i + 1 << " and #" << k + 1;
        }
        // One button row on every page.
        for (uint32_t id : {1u, 2u, 3u}) {
            const TemplateControl& c = *byId.at(id);
            std::vector<int32_t> rect = {c.X, c.Y, c.Width, c.Height};
            if (!buttonRow.count(id)) buttonRow[id] = rect;
            EXPECT_EQ(rect, buttonRow[id]) << "button " << id;
        }
        // Texts: the controls a class fills carry none; the others carry an
        // English and a German one.
        std::vector<uint32_t> own = kOwnTexts.count(type) ? kOwnTexts.at(type) : std::vector<uint32_t>();
        for (int32_t i = 0; i < t.Controls.Count; i++) {
            const TemplateControl& c = *t.Control(i);
            bool text = c.Text.Length > 0;
            bool expected = std::find(own.begin(), own.end(), c.Id) != own.end() && !(c.Id == kNoId && c.Subtype != 0);
            EXPECT_EQ(text, expected) << "control #" << i + 1 << " id " << c.Id << ": " << S(c.Text);
            if (!expected || !text) continue;
            ByteString en = c.Text, de = c.Text, fr = c.Text;
            SelectLanguageSection(en, 1033);
            SelectLanguageSection(de, 1031);
            SelectLanguageSection(fr, 1036);
            EXPECT_EQ(S(en).find("<LangID"), std::string::npos) << S(en);
            EXPECT_EQ(S(de).find("<LangID"), std::string::npos) << S(de);
            EXPECT_NE(S(en), S(de));
            EXPECT_EQ(S(fr), S(en)) << "other languages see the English";
        }
    }
}

// A button no page class handles is disabled: Back and Next on the
// progress page, Cancel on the finish page; every other page has all three.
TEST(DefaultPages, ButtonsNobodyHandlesAreDisabled) {
    for (uint32_t type = 1; type <= 13; type++) {
        SCOPED_TRACE("page type " + std::to_string(type));
        DialogModel d;
        ASSERT_TRUE(DefaultPageDialog(type, d));
        std::map<uint32_t, bool> disabled;
        for (const TemplateControl& c : d.controls)
            if (c.Id <= 3) disabled[c.Id] = (c.Style & 0x08000000u) != 0;
        std::map<uint32_t, bool> want = {{1, false}, {2, false}, {3, false}};
        if (type == 13) want = {{1, true}, {2, false}, {3, true}};
        if (type == 12) want = {{1, false}, {2, true}, {3, false}};
        EXPECT_EQ(disabled, want);
    }
}

class DefaultPagesBuild : public ::testing::Test {
  protected:
    TempDir dir;
    void Put(const std::string& name, const Bytes& data) { WriteFile(dir.path + "/" + name, data); }
    bool Load(const std::string& toml, Project& p, std::string& error) {
        std::string path = dir.path + "/project.toml";
        WriteFile(path, Of(toml));
        return LoadProject(path, p, error);
    }
};

// The default page list follows the project: a language page for two
// sets or more, a license page with [license], a program-group page with
// shortcuts.
TEST_F(DefaultPagesBuild, TheDefaultPageListFollowsTheProject) {
    ASSERT_TRUE(kWideDefaultPages) << "the narrow list is selected";
    Put("l.txt", Of("terms"));
    const std::string two = "[[languages]]\nset = \"english\"\n[[languages]]\nset = \"german\"\n";
    const std::string license = "[license]\nfile = \"l.txt\"\n";
    const std::string shortcut = "[[shortcut]]\ntarget = \"<InstallDir>\\\\a.exe\"\nlink = \"<ShortcutDir>\\\\A.lnk\"\n";
    struct Case {
        std::string extra;
        std::vector<uint32_t> pages;
    } const cases[] = {
        {"", {2, 7, 11, 13, 12}},
        {two, {1, 2, 7, 11, 13, 12}},
        {"[[languages]]\nset = \"german\"\n", {2, 7, 11, 13, 12}},
        {license, {2, 3, 7, 11, 13, 12}},
        {"[readme]\nfile = \"l.txt\"\n", {2, 7, 11, 13, 12}},
        {shortcut, {2, 7, 8, 11, 13, 12}},
        {two + license + shortcut, {1, 2, 3, 7, 8, 11, 13, 12}},
        {license + "[[wizard.page]]\ntype = \"progress\"\n", {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Project p;
        std::string error;
        ASSERT_TRUE(Load("[product]\nname = \"D\"\n" + c.extra, p, error)) << error;
        std::vector<uint32_t> types;
        for (const PageModel& m : p.wizard.pages) {
            types.push_back(m.type);
            EXPECT_FALSE(m.raw);
            EXPECT_FALSE(m.dialog.controls.empty()) << "page " << m.type << " has its built-in template";
        }
        EXPECT_EQ(types, c.pages);
    }
}

// Plain texts: Windows-1252 with CR LF; RTF as it is.
TEST(PageTexts, PlainTextsAreStoredInWindows1252WithCrLf) {
    struct Case {
        std::string file;
        bool plain;
        std::string stored;
    } const cases[] = {
        {"a\nb\r\nc\n", true, "a\r\nb\r\nc\r\n"},
        {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n", true, "Gr\xFC\xDF" "e\r\n"},  // UTF-8 with its mark
        {"Gr\xC3\xBC\xC3\x9F" "e", true, "Gr\xFC\xDF" "e"},                      // UTF-8 without
        {"Gr\xFC\xDF" "e\n", true, "Gr\xFC\xDF" "e\r\n"},                        // already Windows-1252
        {"{\\rtf1 x\n}", false, "{\\rtf1 x\n}"},
        {"{\\rtf1 x\n}", true, "{\\rtf1 x\r\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes out;
        std::string reason;
        ASSERT_TRUE(StoredPageText(Of(c.file), c.plain, out, reason)) << reason;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.stored);
    }
    Bytes out;
    std::string reason;
    EXPECT_FALSE(StoredPageText(Of("\xCE\xA9"), true, out, reason));  // omega: not in Windows-1252
    EXPECT_NE(reason.find("Windows-1252"), std::string::npos) << reason;
}

// Big-endian word.
std::string W(uint32_t v) { return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v}; }

std::string Capture(bool (*inspect)(const char*, FILE*), const std::string& path, bool* ok) {
    FILE* f = std::tmpfile();
    *ok = inspect(path.c_str(), f);
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += (char)c;
    std::fclose(f);
    return text;
}

// The tables as the package stores them, the presence, offset and count
// words, the plain-text bits, and inspect's lines.
TEST_F(DefaultPagesBuild, LicenseAndReadmeTablesAreWrittenAsTheLayoutSays) {
    Put("en.rtf", Of("{\\rtf1 EN}"));
    Put("de.rtf", Of("{\\rtf1 DE}"));
    Put("readme.txt", Of("line\nnext"));
    std::string toml = "[product]\nname = \"T\"\n[[languages]]\nset = \"english\"\n[[languages]]\nset = \"german\"\n"
                       "[license]\nfile = \"en.rtf\"\n[[license.text]]\nlanguage = 1031\nfile = \"de.rtf\"\n"
                       "[readme]\nfile = \"readme.txt\"\n";
    Project p;
    std::string error;
    ASSERT_TRUE(Load(toml, p, error)) << error;
    EXPECT_EQ(p.toc.settings->options & (kOptLicensePlainText | kOptReadmePlainText), kOptReadmePlainText);
    const std::string license = W(1031) + W(10) + "{\\rtf1 DE}" + W(0) + W(10) + "{\\rtf1 EN}";
    const std::string readme = W(0) + W(10) + "line\r\nnext";
    Bytes table = PageTextTableBytes(p.license);
    EXPECT_EQ(std::string(table.begin(), table.end()), license);

    std::string runtime = dir.path + "/runtime.bin", out = dir.path + "/setup.exe";
    std::ofstream(runtime, std::ios::binary) << std::string("MZ") + std::string(1022, '\0');
    ASSERT_TRUE(BuildSetup(p, runtime, out, error)) << error;
    bool ok = false;
    std::string shown = Capture(InspectSetup, out, &ok);
    ASSERT_TRUE(ok) << shown;
    Bytes exe = ReadFile(out);
    const ByteString& h = g_Setup.PackageHeader;
    struct Table {
        uint32_t present, offset, count;
        std::string bytes;
        uint32_t entries;
    } const tables[] = {
        {layout::hdr::kLicensePresent, layout::hdr::kLicenseOffset, layout::hdr::kLicenseVariants, license, 2},
        {layout::hdr::kReadmePresent, layout::hdr::kReadmeOffset, layout::hdr::kReadmeVariants, readme, 1},
    };
    for (const Table& t : tables) {
        EXPECT_EQ(h.ReadU32BE(t.present), 1u);
        EXPECT_EQ(h.ReadU32BE(t.count), t.entries);
        uint32_t at = h.ReadU32BE(t.offset);
        ASSERT_LE(at + t.bytes.size(), exe.size());
        EXPECT_EQ(std::string(exe.begin() + at, exe.begin() + at + t.bytes.size()), t.bytes);
    }
    for (const std::string line : {
             "  license: 2 texts at " + std::to_string(h.ReadU32BE(layout::hdr::kLicenseOffset)) + "\n",
             std::string("    #1 language 1031: 10 bytes, RTF\n"), std::string("    #2 language 0 (any): 10 bytes, RTF\n"),
             "  readme: 1 texts at " + std::to_string(h.ReadU32BE(layout::hdr::kReadmeOffset)) + "\n",
             std::string("    #1 language 0 (any): 10 bytes, text\n")})
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;

    // An entry whose length runs past the end of the file: inspect says so
    // and fails.
    uint32_t at = h.ReadU32BE(layout::hdr::kReadmeOffset);
    Bytes damaged = exe;
    damaged[at + 4] = 0x7F;
    WriteFile(out, damaged);
    shown = Capture(InspectSetup, out, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(shown.find("  readme: 1 texts at " + std::to_string(at) + "\n    (damaged: an entry runs past the end"),
              std::string::npos)
        << shown;

    // Without the sections the words stay 0.
    Project none;
    ASSERT_TRUE(Load("[product]\nname = \"T\"\n", none, error)) << error;
    ASSERT_TRUE(BuildSetup(none, runtime, out, error)) << error;
    shown = Capture(InspectSetup, out, &ok);
    ASSERT_TRUE(ok) << shown;
    for (uint32_t word = layout::hdr::kLicensePresent; word <= layout::hdr::kReadmeVariants; word += 4)
        EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(word), 0u) << "word " << word;
    EXPECT_NE(shown.find("  license: none\n  readme: none\n"), std::string::npos) << shown;
}

// The plain-text setting: given, from [options], or from the files.
TEST_F(DefaultPagesBuild, ThePlainTextSettingHoldsForEveryTextOfTheSection) {
    Put("a.rtf", Of("{\\rtf1 a}"));
    Put("b.txt", Of("b"));
    struct Case {
        const char* section;
        bool plain;
    } const cases[] = {
        {"[license]\nfile = \"a.rtf\"\n", false},
        {"[license]\nfile = \"b.txt\"\n", true},
        {"[license]\nfile = \"a.rtf\"\nplain_text = true\n", true},
        {"[options]\nlicense_plain_text = true\n[license]\nfile = \"a.rtf\"\n", true},
        {"[options]\nlicense_plain_text = false\n[license]\nfile = \"b.txt\"\n", false},
        {"[license]\nfile = \"b.txt\"\nplain_text = false\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Project p;
        std::string error;
        ASSERT_TRUE(Load(std::string("[product]\nname = \"T\"\n") + c.section, p, error)) << error;
        EXPECT_EQ((p.toc.settings->options & kOptLicensePlainText) != 0, c.plain);
    }
}

TEST_F(DefaultPagesBuild, TextsThatCouldNotBeShownAreRefused) {
    Put("a.rtf", Of("{\\rtf1 a}"));
    Put("b.txt", Of("b"));
    Put("omega.txt", Of("\xCE\xA9"));
    struct Case {
        const char* section;
        const char* message;
    } const cases[] = {
        {"[license]\n", "gives no text"},
        {"[license]\nfile = \"missing.txt\"\n", "names no readable file"},
        {"[license]\n[[license.text]]\nlanguage = 1031\nfile = \"a.rtf\"\n", "1031 is not the id of a language set"},
        {"[readme]\n[[readme.text]]\nlanguage = 1033\nfile = \"a.rtf\"\n[[readme.text]]\nlanguage = 1033\nfile = \"a.rtf\"\n",
         "1033 has a text already"},
        {"[license]\n[[license.text]]\nfile = \"a.rtf\"\n", "'language' is required"},
        {"[license]\n[[license.text]]\nlanguage = 0\nfile = \"a.rtf\"\n", "language"},
        {"[license]\nfile = \"a.rtf\"\n[[license.text]]\nlanguage = 1033\nfile = \"b.txt\"\n", "mixes RTF and plain-text"},
        {"[options]\nlicense_plain_text = true\n[license]\nfile = \"a.rtf\"\nplain_text = false\n", "contradicts"},
        {"[readme]\nfile = \"omega.txt\"\n", "Windows-1252 does not have"},
        {"[readme]\nfiles = \"b.txt\"\n", "files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Project p;
        std::string error;
        EXPECT_FALSE(Load(std::string("[product]\nname = \"T\"\n") + c.section, p, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("/project.toml:"), std::string::npos) << error;
    }
}

}  // namespace
