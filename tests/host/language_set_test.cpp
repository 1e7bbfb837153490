// Language sets: written by the builder, loaded by the runtime's reader;
// escapes, variables at load time, damaged sets, the directive check.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "format/language_set.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "project/languages.h"
#include "package/language_set.h"
#include "package/locator.h"
#include "write/package_writer.h"
#include "project/project.h"
#include "foundation/state/records.h"
#include "text/variables.h"

namespace {

// Variable records made by a test are freed after it.
struct LanguageSet : ::testing::Test {
    // The list holds only pointers, so the records must be deleted before Clear drops them. The
    // cast gives delete the real type, which the destructor call needs.
    void TearDown() override {
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete (Variable*)g_Setup.Variables.At(i);
        g_Setup.Variables.Clear();
    }
};


std::string Dir() {
    // One folder per test process, made on the first call and shared by all tests here. File names
    // inside it must therefore differ between tests that should not overwrite each other.
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/zelvan-lang-test.XXXXXX";
        dir = mkdtemp(tmpl);
    }
    return dir;
}

std::string FakeRuntime() {
    std::string path = Dir() + "/runtime.bin";
    // 2 + 510 bytes make a 512-byte file starting with MZ. It is written anew on each call and
    // closed at the end of the statement, before the builder opens it.
    std::ofstream(path, std::ios::binary) << std::string("MZ") + std::string(510, '\0');
    return path;
}

// Uses the stored length, so the comparison covers the whole text, even one with a NUL inside.
std::string Msg(int i) { return std::string((const char*)g_Setup.MessageTable[i].Data, g_Setup.MessageTable[i].Length); }

void ClearMessages() {
    // Resets the message texts and the language id only. Variables stay as they are until
    // TearDown.
    for (ByteString& m : g_Setup.MessageTable) m.Clear();
    g_Setup.LanguageId = 0;
}

// Builds `body` (after a [product] section) and locates the result.
bool BuildAndLocate(const std::string& name, const std::string& body, std::string& error) {
    std::string project = Dir() + "/" + name + ".toml";
    std::ofstream(project) << "[product]\nname = \"Demo\"\n" << body;
    Project p;
    std::string out = Dir() + "/" + name + ".exe";
    // Building is tried only after a successful load, and error then tells which step failed. When
    // locating fails, the function returns false without adding a text of its own.
    if (!LoadProject(project, p, error) || !BuildSetup(p, FakeRuntime(), out, error)) return false;
    // Must be set before LocatePackage, which takes no argument and works on the global state.
    g_Setup.ExePath = out.c_str();
    return LocatePackage() == kLocateOk;
}

// In this raw string the \n and \t stay as two characters each, so it is the TOML parser that
// turns them into a line break and a tab. The start mark on the second set is what makes the
// stored start index 1.
const char* kTwoSets = R"(
[[languages]]
set = "english"
[languages.messages]
12 = "Hello <Who>"
13 = "Line one\nline two\tand a tab for %s and %s"
[[languages]]
set = "german"
start = true
[languages.messages]
2 = "Abbruch"
)";

TEST_F(LanguageSet, BothSetsLoadByIndexWithTheirIdsAndOverrides) {
    std::string error;
    ASSERT_TRUE(BuildAndLocate("two", kTwoSets, error)) << error;
    EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kLanguageCount), 2u);
    EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kLanguageStart), 1u);
    ClearMessages();
    // Has to come before the load of set 0, because variables in messages are replaced while a set
    // is loaded, not when a message is read.
    SetVariableText("<Who>", "first");
    ASSERT_TRUE(LoadLanguageSet(1));  // found through the first set's size word
    EXPECT_EQ(g_Setup.LanguageId, 0x0407u);
    // The variable holds the id in decimal: 0x0407 = 4 x 256 + 7 = 1031.
    EXPECT_STREQ(GetVariableText("<LanguageID>"), "1031");
    EXPECT_EQ(Msg(2), "Abbruch");                       // the override
    // The literal is split because c is a hex digit: written in one piece, the escape would run on
    // into the next letter.
    EXPECT_EQ(Msg(0), "< &Zur\xFC" "ck");               // shipped, as Windows-1252
    EXPECT_EQ(Msg(163), "Bitte warten Sie, w\xE4hrend das Programm l\xE4uft.\nDas Setup wird danach fortgesetzt.");
    ASSERT_TRUE(LoadLanguageSet(0));
    EXPECT_EQ(g_Setup.LanguageId, 0x0409u);
    // The German override of entry 2 must not survive the change of set.
    EXPECT_EQ(Msg(2), "Cancel");
    EXPECT_EQ(Msg(12), "Hello first");  // substituted at load
    EXPECT_EQ(Msg(13), "Line one\nline two\tand a tab for %s and %s");  // escapes back, %s kept
    SetVariableText("<Who>", "later");
    EXPECT_EQ(Msg(12), "Hello first");
    ASSERT_TRUE(LoadLanguageSet(0));
    EXPECT_EQ(Msg(12), "Hello later");  // a second load takes the values of that moment
    EXPECT_FALSE(LoadLanguageSet(2));   // past the last set: the read fails
    EXPECT_EQ(Msg(2), "Cancel");
}

TEST_F(LanguageSet, WithoutSectionsTheEnglishSetIsShipped) {
    std::string error;
    ASSERT_TRUE(BuildAndLocate("none", "", error)) << error;
    EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kLanguageCount), 1u);
    ClearMessages();
    ASSERT_TRUE(LoadLanguageSet(0));
    for (int i = 0; i < kLanguageMessageCount; i++) {
        // A null table entry stands for an empty message.
        std::string want = kEnglishMessages[i] ? kEnglishMessages[i] : "";
        // The table writes a line break as a four-character mark, while a loaded message has the
        // real character. Each pass removes one mark, so the loop ends.
        for (size_t at; (at = want.find("<\\n>")) != std::string::npos;) want.replace(at, 4, "\n");
        EXPECT_EQ(Msg(i), want) << i;
    }
    // A fixed text as a cross-check: the loop above would also pass if table and loaded messages
    // were both empty.
    EXPECT_EQ(Msg(177).substr(0, 24), "You need administrator r");
}

TEST_F(LanguageSet, DamagedTextKeepsTheOldMessages) {
    std::string error;
    ASSERT_TRUE(BuildAndLocate("damaged", kTwoSets, error)) << error;
    ClearMessages();
    ASSERT_TRUE(LoadLanguageSet(0));
    // Flip one byte inside the second set's sealed text.
    std::string exe = g_Setup.ExePath.CStr();
    std::fstream f(exe, std::ios::in | std::ios::out | std::ios::binary);
    uint32_t first = g_Setup.PackageHeader.ReadU32BE(layout::hdr::kLanguageOffset);
    ByteString w;
    w.LoadFileRange(exe.c_str(), first, 4);
    // Each set begins with a four-byte big-endian size that does not count itself. The second set
    // thus starts at first + 4 + size.
    uint32_t second = first + 4 + w.ReadU32BE(0);
    w.LoadFileRange(exe.c_str(), second + 4, 4);
    // The word just read, at offset 4 of the set, is the length of the name. The text follows the
    // name and a block of fixed size, so its offset has to be computed from that length.
    uint32_t text = second + langset::kName + w.ReadU32BE(0) + langset::kFixedAfterName;
    f.seekg(text + 20);
    char c = 0;
    f.read(&c, 1);
    // Flipping one bit changes the byte whatever its value was, so the damage cannot turn out to
    // be a no-op.
    c ^= 0x20;
    // Reading moved the shared file position on by one, and a stream also needs a seek between a
    // read and a write.
    f.seekp(text + 20);
    f.write(&c, 1);
    // Closing flushes the changed byte to disk; the load below opens the file by itself.
    f.close();
    EXPECT_FALSE(LoadLanguageSet(1));
    EXPECT_EQ(Msg(2), "Cancel");                 // unchanged
    EXPECT_EQ(g_Setup.LanguageId, 0x0407u);      // the id was already taken
    EXPECT_STREQ(GetVariableText("<LanguageID>"), "1031");
}

TEST_F(LanguageSet, StoredTextRules) {
    ClearMessages();
    // Set after the clearing, to tell an entry that is left alone from one overwritten with an
    // empty text.
    g_Setup.MessageTable[5] = "previous";
    // Four lines: a, then b and c joined by two marks, then an empty line, then d with an
    // upper-case mark that is not an escape.
    ByteString text("a\r\nb<\\r><\\n>c\r\n\r\nd<\\T>\r\n");
    EXPECT_EQ(StoreLanguageMessages(text), 4u);  // the final CR LF adds no message
    EXPECT_EQ(Msg(0), "a");
    EXPECT_EQ(Msg(1), "b\r\nc");
    EXPECT_EQ(Msg(2), "");
    EXPECT_EQ(Msg(3), "d<\\T>");  // exact case only
    EXPECT_EQ(Msg(4), "");
    EXPECT_EQ(Msg(5), "previous");  // past the last line: kept
    std::string many;
    // 205 lines for a table of 200: the last five must be dropped, and the returned count is that
    // of the stored messages.
    for (int i = 0; i < 205; i++) many += "m" + std::to_string(i) + "\r\n";
    EXPECT_EQ(StoreLanguageMessages(ByteString(many.c_str())), 200u);
    EXPECT_EQ(Msg(199), "m199");
}

struct DirectiveCase {
    int index;
    const char* text;
    bool ok;
};

// The index decides which directives a text must have: two %s for 13, one %s for 8, a single one
// of either kind for 121, none for 12, and an optional %s for 164.
TEST_F(LanguageSet, DirectiveCheck) {
    const DirectiveCase cases[] = {
        {13, "Welcome to %s, installing %s", true},
        {13, "Welcome to %s", false},                // one argument missing
        {13, "%s %s %s", false},                     // one too many
        {13, "%d and %s", false},                    // wrong kind
        {8, "Setup of %s: 100% done", true},         // '% ' is a plain character
        {8, "Setup of %-20s", false},                // the runtime knows no width: no directive
        {8, "%%s", true},                            // no escape: the second '%' starts %s
        {8, "", true},                               // empty: the runtime's own text
        {121, "Insert disk %d", true},               // either kind for the volume prompt
        {121, "Insert the disk with %s", true},
        {121, "Insert disk %d with %s", false},
        {12, "Welcome", true},
        {12, "Welcome %s", false},                   // a message shown as it is
        {12, "50% off", true},
        {12, "ends with %", true},
        {12, "%c", false},
        {164, "Remove it?", true},                   // the uninstaller's optional %s
        {164, "Remove %s?", true},
        {179, "needs %s", true},
        {179, "needs %d", false},
        {121, "Insert disk %h", true},               // a number as %d
    };
    // CheckMessageDirectives returns a problem text, so an empty result means the message is
    // accepted.
    for (const DirectiveCase& c : cases)
        EXPECT_EQ(CheckMessageDirectives(c.index, c.text).empty(), c.ok) << c.index << " '" << c.text << "'";
}

TEST_F(LanguageSet, ShippedSetsKeepTheirDirectives) {
    for (int i = 0; i < kLanguageMessageCount; i++) {
        const char* e = kEnglishMessages[i] ? kEnglishMessages[i] : "";
        const char* g = kGermanMessages[i] ? kGermanMessages[i] : "";
        EXPECT_EQ(CheckMessageDirectives(i, e), "") << "english " << i;
        EXPECT_EQ(CheckMessageDirectives(i, g), "") << "german " << i;
        // An entry worded in one language only would leave the other without that message, so both
        // tables must be filled at the same places.
        EXPECT_EQ(*e == 0, *g == 0) << "both sets fill the same entries: " << i;
    }
    // Every entry the runtime reads is worded: 0..180 except the unused ones.
    const int unused[] = {16, 17, 25, 65, 142, 143, 157, 159};
    for (int i = 0; i <= 180; i++) {
        bool isUnused = false;
        for (int u : unused) isUnused |= u == i;
        // A null entry is read as an empty string, so a missing wording fails the check instead of
        // crashing the test.
        if (!isUnused) EXPECT_NE(*(kEnglishMessages[i] ? kEnglishMessages[i] : ""), 0) << i;
    }
}

struct RefusalCase {
    const char* body;
    // A part of the expected error text, not the whole, so the rest of the message can be
    // reworded.
    const char* problem;
};

TEST_F(LanguageSet, ProjectRefusals) {
    const RefusalCase cases[] = {
        {"[[languages]]\nset = \"english\"\n[languages.messages]\n13 = \"Welcome %s\"\n", "must have the directives %s %s"},
        {"[[languages]]\nset = \"english\"\n[languages.messages]\n200 = \"x\"\n", "not a message number"},
        {"[[languages]]\nset = \"klingon\"\n", "not a shipped set"},
        {"[[languages]]\nname = \"Mine\"\n", "'name' and 'id' are required"},
        {"[[languages]]\nset = \"english\"\nstart = true\n[[languages]]\nset = \"german\"\nstart = true\n",
         "only one language set"},
        {"[[languages]]\nset = \"english\"\ncolour = 1\n", "colour"},
    };
    int n = 0;
    for (const RefusalCase& c : cases) {
        // The counter gives each case a project file of its own.
        std::string project = Dir() + "/refuse" + std::to_string(n++) + ".toml";
        std::ofstream(project) << "[product]\nname = \"Demo\"\n" << c.body;
        Project p;
        std::string error;
        // The refusal must come from loading alone; nothing is built here.
        EXPECT_FALSE(LoadProject(project, p, error)) << c.body;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_NE(error.find(".toml:"), std::string::npos) << error;  // names the file (and line)
    }
}

TEST_F(LanguageSet, OwnSetFromEmptyMessages) {
    std::string error;
    ASSERT_TRUE(BuildAndLocate("own",
                               "[[languages]]\nname = \"Mine\"\nid = 1043\n[languages.messages]\n4 = \"Verder\"\n",
                               error))
        << error;
    ClearMessages();
    // Placed after ClearMessages, so this entry is the only one with a text before the load.
    g_Setup.MessageTable[7] = "old";
    ASSERT_TRUE(LoadLanguageSet(0));
    // The id is the project's own 1043, stored as given and not taken from a shipped set.
    EXPECT_EQ(g_Setup.LanguageId, 1043u);
    EXPECT_EQ(Msg(4), "Verder");
    // Entry 0 is not worded in the project, so a set without a shipped base leaves it empty
    // instead of filling in English.
    EXPECT_EQ(Msg(0), "");
    EXPECT_EQ(Msg(7), "old");  // five lines only: entry 7 keeps its text
}

}  // namespace
