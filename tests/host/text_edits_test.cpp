// The text-edit phase on real files: each case writes a file, runs the phase
// over one record and compares the bytes that are left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phases/text_edits.h"
#include "foundation/state/setup_state.h"
#include "test_files.h"
#include "foundation/string_list.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::string Text(const std::vector<uint8_t>& d) { return std::string(d.begin(), d.end()); }

std::vector<uint32_t> g_Progress;
void RecordProgress(uint32_t p) { g_Progress.push_back(p); }
const TextEditHost kHost = {nullptr, RecordProgress};

TextEdit* Edit(uint32_t op, const std::string& file, const char* anchor, const char* text) {
    TextEdit* e = new TextEdit;
    e->action = op;
    e->file.Assign(file.c_str());
    e->anchor.Assign(anchor);
    e->text.Assign(text);
    return e;
}

struct EditCase {
    const char* name;
    uint32_t op;
    const char* before;  // null: the file does not exist
    const char* anchor;
    const char* text;
    const char* after;
    bool reported;  // a progress report was made
};

const EditCase kCases[] = {
    {"prepend", 0, "a\r\nb", "", "top", "top\r\na\r\nb", true},
    {"prepend to empty", 0, "", "", "top", "top\r\n", true},
    {"append to empty file", 1, "", "", "text", "text", true},
    {"append after a line without break", 1, "A", "", "text", "A\r\ntext", true},
    {"append after a final break", 1, "A\r\n", "", "text", "A\r\n\r\ntext", true},
    {"extend ignores case", 2, "[section]\r\nx=1\r\n", "[SECTION]", ";more", "[section];more\r\nx=1\r\n", true},
    {"extend: anchor without break is missing", 2, "a\r\nlast", "last", "x", "a\r\nlast", false},
    {"delete line ignores case, first only", 3, "Keep\r\ndrop me\r\nDROP ME\r\n", "Drop Me", "",
     "Keep\r\nDROP ME\r\n", true},
    {"delete line: missing anchor changes nothing", 3, "a\r\nb\r\n", "zzz", "", "a\r\nb\r\n", true},
    {"insert after ignores case", 4, "[section]\r\nx=1\r\n", "[Section]", "y=2", "[section]\r\ny=2\r\nx=1\r\n",
     true},
    {"insert after: last line without break is missing", 4, "x=1\r\n[Section]", "[Section]", "y=2",
     "x=1\r\n[Section]", false},
    {"insert before ignores case", 5, "a\r\n[SECTION]\r\n", "[section]", "new", "a\r\nnew\r\n[SECTION]\r\n", true},
    {"insert before: missing anchor", 5, "a\r\n", "b", "new", "a\r\n", false},
    {"delete lines: exact-case prefix", 6, "SET PATH=C:\\x\r\nset path=C:\\y\r\nSET PATHEXT=.COM\r\nREM\r\n",
     "SET PATH", "", "set path=C:\\y\r\nREM\r\n", true},
    {"delete lines: a last line without break gains one", 6, "a\r\nb", "x", "", "a\r\nb\r\n", true},
    {"delete lines: empty lines stay", 6, "a\r\n\r\nb\r\n", "b", "", "a\r\n\r\n", true},
    {"delete lines: empty anchor removes nothing", 6, "a\r\nb\r\n", "", "", "a\r\nb\r\n", true},
    {"replace: every occurrence, inserted text not searched", 7, "C:\\OLD;c:\\old;C:\\OLD\\OLD",
     "C:\\OLD", "C:\\OLD\\NEW", "C:\\OLD\\NEW;c:\\old;C:\\OLD\\NEW\\OLD", true},
    {"replace by empty text", 7, "aXbXc", "X", "", "abc", true},
    {"unknown operation writes back unchanged", 9, "same\r\n", "s", "t", "same\r\n", true},
    {"new file: append", 1, nullptr, "", "first", "first", true},
    {"new file: insert after finds nothing", 4, nullptr, "x", "y", "", false},
};

class TextEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextEditCases, LeavesTheExpectedBytes) {
    const EditCase& c = GetParam();
    TempDir dir;
    std::string path = dir.path + "/edit.txt";
    if (c.before) WriteFile(path, Bytes(c.before));
    g_Setup.Uninstall.fileList.Clear();
    g_Progress.clear();
    PtrArray edits;
    edits.Insert(Edit(c.op, path, c.anchor, c.text), -1);
    EXPECT_TRUE(ApplyTextEditsWith(edits, kHost));
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(Text(ReadFile(path)), c.after);
    EXPECT_EQ(g_Progress, c.reported ? std::vector<uint32_t>{100} : std::vector<uint32_t>{});
    // Only a file that did not exist is recorded for uninstall.
    if (c.before) {
        EXPECT_TRUE(g_Setup.Uninstall.fileList.IsEmpty());
    } else {
        ASSERT_EQ(g_Setup.Uninstall.fileList.EntryCount(), 1);
        EXPECT_EQ(std::string(g_Setup.Uninstall.fileList.Entry(0)), path);
    }
    delete (TextEdit*)edits.At(0);
    g_Setup.Uninstall.fileList.Clear();
}

std::string CaseName(const ::testing::TestParamInfo<EditCase>& info) {
    std::string n;
    for (const char* p = info.param.name; *p; p++) n += (isalnum((unsigned char)*p) ? *p : '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Operations, TextEditCases, ::testing::ValuesIn(kCases), CaseName);

// Records run in stored order on the same file, each seeing the previous
// one's result; progress counts every record; folder placeholders in all
// three texts; a failed condition skips a record without a report.
TEST(TextEdits, RecordsInOrderWithPlaceholdersAndConditions) {
    TempDir dir;
    g_Setup.WindowsDir.Assign(dir.path.c_str());
    std::string path = dir.path + "/cfg.ini";
    WriteFile(path, Bytes("[Paths]\r\nRoot=C:\\\r\n"));
    PtrArray edits;
    edits.Insert(Edit(4, "<WindowsDir>/cfg.ini", "[paths]", "Win=<WindowsDir>"), -1);
    TextEdit* skipped = Edit(0, "<WindowsDir>/cfg.ini", "", "never");
    skipped->condition = new ConditionSet;
    skipped->condition->conditionFlags = kCondWin95;  // the host poses as nothing
    edits.Insert(skipped, -1);
    edits.Insert(Edit(7, "<WindowsDir>/cfg.ini", "<WindowsDir>", "X"), -1);
    edits.Insert(Edit(1, "<WindowsDir>/cfg.ini", "", "End"), -1);
    g_Progress.clear();
    ApplyTextEditsWith(edits, kHost);
    EXPECT_EQ(Text(ReadFile(path)), "[Paths]\r\nWin=X\r\nRoot=C:\\\r\n\r\nEnd");
    EXPECT_EQ(g_Progress, (std::vector<uint32_t>{25, 75, 100}));
    delete skipped->condition;
    for (int32_t i = 0; i < edits.Count; i++) delete (TextEdit*)edits.At(i);
    g_Setup.WindowsDir.Clear();
}

// The phase hands each record's file to keepFile before it changes it: the
// first call sees the file as it was. A record whose condition fails is not
// handed over.
std::vector<std::string> g_KeptContents;
int KeepContent(const char* path) {
    g_KeptContents.push_back(FileExists(path) ? Text(ReadFile(path)) : std::string("(none)"));
    return 1;
}

TEST(TextEdits, KeepFileSeesTheFileBeforeTheChange) {
    TempDir dir;
    std::string path = dir.path + "/old.txt";
    WriteFile(path, Bytes("a\r\n"));
    PtrArray edits;
    edits.Insert(Edit(1, path, "", "b"), -1);
    TextEdit* skipped = Edit(0, path, "", "never");
    skipped->condition = new ConditionSet;
    skipped->condition->conditionFlags = kCondWin95;  // the host poses as nothing
    edits.Insert(skipped, -1);
    edits.Insert(Edit(0, path, "", "top"), -1);
    edits.Insert(Edit(1, dir.path + "/new.txt", "", "x"), -1);
    g_KeptContents.clear();
    g_Setup.Uninstall.fileList.Clear();
    const TextEditHost host = {nullptr, nullptr, KeepContent};
    EXPECT_TRUE(ApplyTextEditsWith(edits, host));
    EXPECT_EQ(g_KeptContents, (std::vector<std::string>{"a\r\n", "a\r\n\r\nb", "(none)"}));
    EXPECT_EQ(Text(ReadFile(path)), "top\r\na\r\n\r\nb");
    delete skipped->condition;
    for (int32_t i = 0; i < edits.Count; i++) delete (TextEdit*)edits.At(i);
    g_Setup.Uninstall.fileList.Clear();
}

// A file that cannot be read is skipped without a report and is not
// recorded again; the phase still succeeds.
TEST(TextEdits, UnreadableFileIsSkipped) {
    TempDir dir;
    std::string path = dir.path + "/sub";  // a folder: exists, cannot be read as a file
    mkdir(path.c_str(), 0755);
    PtrArray edits;
    edits.Insert(Edit(7, path, "a", "b"), -1);
    g_Progress.clear();
    g_Setup.Uninstall.fileList.Clear();
    EXPECT_TRUE(ApplyTextEditsWith(edits, kHost));
    EXPECT_TRUE(g_Progress.empty());
    delete (TextEdit*)edits.At(0);
}

}  // namespace
