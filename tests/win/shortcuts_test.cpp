// The shortcut phase under Wine: links saved and read back through the shell
// link object, missing targets left out, failures counted, conditions, the
// uninstall records, and the program group folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "engine/phases/shortcuts.h"
#include "fsutil/file_utils.h"
#include "foundation/state/setup_state.h"
#include "link_reader.h"
#include "message_catcher.h"
#include "text/folder_values.h"
#include "text/variables.h"
#include "foundation/string_list.h"


namespace {

// The folder has a fixed name and outlives the run, so links from an earlier run may still be
// there. That is why the tests delete a link before they check for it. The path carries no
// trailing backslash.
std::string TempDir() {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string d = std::string(dir) + "zelvan-lnk-test";
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

// Stands in for the install run's recorder, so folders that the phase creates end up in the
// uninstall list.
void RecordFolder(const char* path) { AddLogEntry(g_Setup.Uninstall.directoryList, path); }

// CREATE_ALWAYS also empties a file that is there already.
void Touch(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Each entry is followed by a bar, as in "a|b|", so one comparison covers number, order and
// content. An empty list gives an empty string.
std::string Entries(const StringList& list) {
    std::string out;
    for (int32_t i = 0; i < list.EntryCount(); i++) out += std::string(list.Entry(i)) + "|";
    return out;
}

ConditionSet g_Never;  // no OS bit: never holds

// Owns the entries, which the array holds as bare pointers, and deletes them at the end of the
// test. Conditions are only borrowed, so they must outlive the list.
struct ShortcutList {
    PtrArray entries;
    ShortcutEntry* Add(const std::string& target, const std::string& link, const char* args = "",
                       const std::string& workdir = "", const std::string& icon = "",
                       ConditionSet* condition = nullptr) {
        ShortcutEntry* e = new ShortcutEntry;
        e->target.Assign(target.c_str());
        e->linkPath.Assign(link.c_str());
        e->arguments.Assign(args);
        e->workingFolder.Assign(workdir.c_str());
        e->iconLocation.Assign(icon.c_str());
        e->condition = condition;
        // Position -1 appends; the tests rely on the phase meeting the entries in the order they
        // were added.
        entries.Insert(e, -1);
        return e;
    }
    ~ShortcutList() {
        for (int32_t i = 0; i < entries.Count; i++) delete (ShortcutEntry*)entries.At(i);
    }
};

class Shortcuts : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        g_Setup.Silent = 1;
        // The tests compare whole lists, so entries from an earlier test would break them.
        g_Setup.Uninstall.fileList.Clear();
        g_Setup.Uninstall.directoryList.Clear();
        dir = TempDir();
        SetFolderRecorder(RecordFolder);  // as the install run does
    }
    void TearDown() override {
        // Without this, folders created by later tests in the same process would still be
        // recorded.
        SetFolderRecorder(nullptr);
        g_Setup.Uninstall.fileList.Clear();
        g_Setup.Uninstall.directoryList.Clear();
    }
};

}  // namespace

TEST_F(Shortcuts, ShellLinkHoldsEveryField) {
    std::string target = dir + "\\app.exe", link = dir + "\\direct.lnk";
    Touch(target);
    // A link left by an earlier run could otherwise be read back as if this call had saved it.
    DeleteFileA(link.c_str());
    // The texts all differ, so two swapped fields would show. The arguments contain quotes and a
    // blank, which must come back unchanged.
    ASSERT_TRUE(CreateShellLink(target.c_str(), link.c_str(), "A description", dir.c_str(),
                                (dir + "\\icons.dll").c_str(), 4, "/a \"b c\""));
    LinkInfo info = ReadLink(link.c_str());
    // Stops here on failure, since the fields mean nothing when the link was not loaded.
    ASSERT_TRUE(info.loaded);
    EXPECT_EQ(info.target, target);
    EXPECT_EQ(info.arguments, "/a \"b c\"");
    EXPECT_EQ(info.workingFolder, dir);
    EXPECT_EQ(info.iconPath, dir + "\\icons.dll");
    EXPECT_EQ(info.iconIndex, 4);
    EXPECT_EQ(info.description, "A description");
}

TEST_F(Shortcuts, ShellLinkThatCannotBeSavedFails) {
    std::string target = dir + "\\app.exe";
    Touch(target);
    // The target exists, so only the link path can be at fault: first its folder is missing, then
    // the path is empty.
    EXPECT_FALSE(CreateShellLink(target.c_str(), (dir + "\\no-such-folder\\x.lnk").c_str(), "", "", "", 0, ""));
    EXPECT_FALSE(CreateShellLink(target.c_str(), "", "", "", "", 0, ""));
}

TEST_F(Shortcuts, PhaseCreatesWhatItCanAndRecordsIt) {
    std::string target = dir + "\\tool.exe";
    Touch(target);
    // The tick count makes a name not used before, so the phase has to create both the group
    // folder and the one inside it.
    std::string group = dir + "\\Group" + std::to_string(GetTickCount());  // a fresh folder
    std::string nested = group + "\\Sub";
    std::string made = nested + "\\Tool.lnk", plain = dir + "\\Plain.lnk";
    std::string missingLink = dir + "\\Missing.lnk", hiddenLink = dir + "\\Hidden.lnk";
    for (const std::string& p : {plain, missingLink, hiddenLink}) DeleteFileA(p.c_str());

    SetVariableText("<LnkTestDir>", dir.c_str());
    ShortcutList list;
    list.Add(target, made, "-x", dir, target + ",3");
    list.Add(target, plain, "", "", dir + "\\icons.dll,12");
    // A target that does not exist drops its link without making the phase fail, as the true
    // result below shows; a condition that does not hold does the same.
    list.Add(dir + "\\not-installed.exe", missingLink);
    list.Add(target, hiddenLink, "", "", "", &g_Never);
    EXPECT_TRUE(CreateShortcutList(list.entries));

    LinkInfo a = ReadLink(made.c_str());
    ASSERT_TRUE(a.loaded);
    EXPECT_EQ(a.target, target);
    EXPECT_EQ(a.arguments, "-x");
    EXPECT_EQ(a.workingFolder, dir);
    EXPECT_EQ(a.iconPath, target);
    EXPECT_EQ(a.iconIndex, 3);
    EXPECT_EQ(a.description, "");
    LinkInfo b = ReadLink(plain.c_str());
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(b.iconPath, dir + "\\icons.dll");
    EXPECT_EQ(b.iconIndex, 1);  // one character after the comma
    EXPECT_EQ(b.arguments, "");
    EXPECT_FALSE(Exists(missingLink));
    EXPECT_FALSE(Exists(hiddenLink));
    // Only links really made are recorded, in list order.
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), made + "|" + plain + "|");
    // The parent comes before its subfolder, and the test folder is absent because it existed
    // before the phase.
    EXPECT_EQ(Entries(g_Setup.Uninstall.directoryList), group + "|" + nested + "|");
}

// A link to the uninstaller is made before the uninstaller exists: an empty
// placeholder stands at its path during the phase and is removed after it;
// an uninstaller that exists already is left alone.
TEST_F(Shortcuts, LinkToTheUninstallerBeforeItIsWritten) {
    std::string uninstaller = dir + "\\uninst.exe", link = dir + "\\Uninstall.lnk";
    // The uninstaller has to be missing here, or the phase would need no placeholder.
    DeleteFileA(uninstaller.c_str());
    DeleteFileA(link.c_str());
    // The name is global state shared with other tests, so it is kept here and put back on the
    // last line.
    ByteString savedName(g_Setup.UninstallerName);
    g_Setup.UninstallerName.Assign(uninstaller.c_str());
    ShortcutList list;
    list.Add(uninstaller, link);
    EXPECT_TRUE(CreateShortcutList(list.entries));
    EXPECT_EQ(ReadLink(link.c_str()).target, uninstaller);
    EXPECT_FALSE(Exists(uninstaller));

    Touch(uninstaller);  // present before the phase: stays
    // Removed again, so the link found below can only come from the second pass over the same
    // list.
    DeleteFileA(link.c_str());
    EXPECT_TRUE(CreateShortcutList(list.entries));
    EXPECT_TRUE(Exists(link));
    EXPECT_TRUE(Exists(uninstaller));
    DeleteFileA(uninstaller.c_str());
    g_Setup.UninstallerName.Assign(savedName);
}

TEST_F(Shortcuts, FailureIsReportedAfterTheOthersAreMade) {
    std::string target = dir + "\\tool.exe";
    Touch(target);
    // Windows allows no question mark in a file name, so saving this link fails. It goes first in
    // the list, so the good link proves that the loop carries on.
    std::string bad = dir + "\\bad?name.lnk", good = dir + "\\AfterBad.lnk";
    DeleteFileA(good.c_str());
    ShortcutList list;
    list.Add(target, bad);
    list.Add(target, good);
    EXPECT_FALSE(CreateShortcutList(list.entries));
    EXPECT_TRUE(ReadLink(good.c_str()).loaded);
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), good + "|");
}

// The phase as the run calls it: a failure shows message 138 once and the
// run goes on.
TEST_F(Shortcuts, PhaseShowsMessage138OnFailureAndGoesOn) {
    std::string target = dir + "\\tool.exe";
    Touch(target);
    ShortcutEntry* bad = new ShortcutEntry;
    bad->target.Assign(target.c_str());
    bad->linkPath.Assign((dir + "\\bad?name.lnk").c_str());
    // RunShortcutPhase takes no list but reads the global one, so the entry is put there and taken
    // out again below.
    g_Setup.Toc.Shortcuts.Insert(bad, -1);
    g_Setup.MessageTable[kMsgShortcutError].Assign("Shortcut failure (test text)");
    // The box appears only outside silent mode, which the fixture has switched on.
    g_Setup.Silent = 0;
    bool result;
    std::vector<CaughtBox> boxes;
    {
        MessageCatcher catcher;
        result = RunShortcutPhase();
        // Copied inside the block, because the catcher and its list are gone at the closing brace.
        boxes = catcher.boxes;
    }
    g_Setup.Silent = 1;
    g_Setup.MessageTable[kMsgShortcutError].Clear();
    // The list is emptied before the entry is deleted, so it never holds a pointer to freed
    // memory.
    g_Setup.Toc.Shortcuts.Clear();
    delete bad;
    // The checks come after the cleanup, since a failed ASSERT leaves the test at once and would
    // skip it.
    EXPECT_TRUE(result);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Shortcut failure (test text)");
}

TEST_F(Shortcuts, FolderPlaceholdersAreExpandedInAllTexts) {
    ByteString savedTemp(g_Setup.TempDir);
    // This is the value that the <TempDir> placeholder takes in all five texts below.
    g_Setup.TempDir.Assign(dir.c_str());
    std::string target = dir + "\\tool.exe", link = dir + "\\Expanded.lnk";
    Touch(target);
    DeleteFileA(link.c_str());
    ShortcutList list;
    list.Add("<TempDir>\\tool.exe", "<TempDir>\\Expanded.lnk", "<TempDir>", "<TempDir>",
             "<TempDir>\\tool.exe,2");
    EXPECT_TRUE(CreateShortcutList(list.entries));
    // Put back before the first ASSERT, which could end the test early.
    g_Setup.TempDir.Assign(savedTemp);
    LinkInfo info = ReadLink(link.c_str());
    ASSERT_TRUE(info.loaded);
    EXPECT_EQ(info.target, target);
    EXPECT_EQ(info.arguments, dir);
    EXPECT_EQ(info.workingFolder, dir);
    EXPECT_EQ(info.iconPath, target);
    EXPECT_EQ(info.iconIndex, 2);
}

// The expected folder: the shell's path of the folder, in its short form.
static std::string ShortFolder(int csidl) {
    char path[MAX_PATH] = {}, shortPath[MAX_PATH] = {};
    // TRUE has the shell create the folder if it is missing, which a fresh Wine prefix may need.
    if (!SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE)) return "<none>";
    // With no short form available, the long path is the expected value.
    if (!GetShortPathNameA(path, shortPath, MAX_PATH)) return path;
    return shortPath;
}

TEST(ProgramGroupFolder, ShortProgramsFolderAndGroup) {
    ByteString savedGroup(g_Setup.ProgramGroup);
    uint32_t savedOptions = g_Setup.Options, savedNT = g_Setup.IsNT;
    g_Setup.ProgramGroup.Assign("Zelvan Group");
    struct Case {
        uint32_t options, isNT;
        int csidl;
    } cases[] = {
        {0, 1, CSIDL_PROGRAMS},
        {kOptAllUsersStartMenu, 1, CSIDL_COMMON_PROGRAMS},
        {kOptAllUsersStartMenu, 0, CSIDL_PROGRAMS},  // the 95 family has no all-users menu
    };
    for (const Case& c : cases) {
        g_Setup.Options = c.options;
        g_Setup.IsNT = c.isNT;
        std::string want = ShortFolder(c.csidl) + "\\Zelvan Group\\";
        const ByteString& got = ProgramGroupFolder();
        EXPECT_EQ(std::string((const char*)got.Data, got.Length), want) << c.options << " " << c.isNT;
        // The short form leaves no blank in the programs part.
        EXPECT_EQ(want.substr(0, want.size() - 14).find(' '), std::string::npos) << want;
    }
    // A group that ends in a backslash already must not get a second one.
    g_Setup.ProgramGroup.Assign("Ends\\");
    g_Setup.Options = 0;
    const ByteString& got = ProgramGroupFolder();
    EXPECT_EQ(std::string((const char*)got.Data, got.Length), ShortFolder(CSIDL_PROGRAMS) + "\\Ends\\");
    g_Setup.ProgramGroup.Assign(savedGroup);
    g_Setup.Options = savedOptions;
    g_Setup.IsNT = savedNT;
}

// The <ShortcutDir> placeholder names the same folder as ProgramGroupFolder
// (the placeholder without its trailing backslash), for both menus.
TEST(ProgramGroupFolder, AgreesWithTheShortcutDirPlaceholder) {
    ByteString savedGroup(g_Setup.ProgramGroup);
    uint32_t savedOptions = g_Setup.Options, savedNT = g_Setup.IsNT;
    // Has to be set before InitFolderValues runs, or the all-users round would have no folder to
    // compare.
    g_Setup.IsNT = 1;  // the all-users folder values are read on the NT family only
    InitFolderValues();
    g_Setup.ProgramGroup.Assign("Zelvan Same Group");
    for (uint32_t options : {0u, (uint32_t)kOptAllUsersStartMenu}) {
        g_Setup.Options = options;
        ByteString text("<ShortcutDir>");
        ExpandInstallerPlaceholders(text);
        // The placeholder's text ends without a backslash while ProgramGroupFolder's ends with
        // one, so it is added before comparing.
        text.AppendByte('\\');
        const ByteString& folder = ProgramGroupFolder();
        EXPECT_EQ(std::string((const char*)text.Data, text.Length),
                  std::string((const char*)folder.Data, folder.Length))
            << options;
    }
    g_Setup.ProgramGroup.Assign(savedGroup);
    g_Setup.Options = savedOptions;
    g_Setup.IsNT = savedNT;
}
