// The portable rules and texts of the file phase.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/files/file_messages.h"
#include "engine/files/file_rules.h"
#include "foundation/state/setup_state.h"

// Checks the file phase's decisions and texts as plain functions, with tables of inputs and
// expected results and without touching a disk. The rule tests cover which entries are wanted, how
// paths are cut and cleaned, and how names, registrations and media lists are built up. The text
// tests read their wording from g_Setup.MessageTable, which a Messages object fills for the length
// of one test and clears again. Results come back as ByteString and are compared through Str,
// which goes by Length and not by a terminating zero.
static std::string Str(ByteString s) { return std::string((const char*)s.Data, s.Length); }

TEST(FileRules, SelectionTest) {
    // The length is passed explicitly because the list holds a zero byte. Under type 4 each byte
    // is one component's choice: 0 and 2 are wanted, 1 is not. The other types ignore the list,
    // which is why their rows use component 9.
    ByteString sel = ByteString::FromBytes("\x01\x00\x01", 3);
    struct C {
        uint32_t type, component, types;
        bool want;
    } cases[] = {
        {4, 0, 0, true},  {4, 1, 3, false}, {4, 2, 0, true}, {4, 3, 3, false},  // index past the list
        {2, 9, 1, true},  {2, 9, 2, true},  {2, 9, 0, false},
        {1, 9, 1, true},  {1, 9, 2, false}, {1, 9, 0, false},
        {7, 9, 2, false}, {7, 9, 1, true},  // any other type: Minimal's bit
    };
    for (const C& c : cases)
        EXPECT_EQ(IsEntryWanted(c.type, c.component, c.types, sel), c.want)
            << c.type << "/" << c.component << "/" << c.types;
}

TEST(FileRules, SelectionAppliesSilentlyOnlyWithATree) {
    struct C {
        bool silent, pages;
        uint32_t top;
        bool applies;
    } cases[] = {
        {false, false, 3, false}, {false, true, 0, true}, {false, true, 2, true},
        {true, false, 0, false},  {true, true, 0, false}, {true, false, 1, true},
    };
    // When not silent, the pages flag alone decides and top is ignored (false, false, 3 gives
    // false). When silent, top alone decides: 0 gives false even with pages, 1 gives true.
    for (const C& c : cases)
        EXPECT_EQ(SelectionApplies(c.silent, c.pages, c.top), c.applies) << c.silent << c.pages << c.top;
}

TEST(FileRules, SilentCustomWithoutSelectionIsTypical) {
    ByteString none, one = ByteString::FromBytes("\x01", 1);
    struct C {
        bool silent;
        uint32_t type;
        const ByteString* selected;
        uint32_t want;
    } cases[] = {
        {true, 4, &none, 2}, {true, 4, &one, 4}, {false, 4, &none, 4}, {true, 1, &none, 1}, {true, 2, &none, 2},
    };
    // Three conditions must meet before type 4 becomes 2: silent, type 4 and an empty selection.
    // One selected byte, or a run that is not silent, keeps type 4.
    for (const C& c : cases)
        EXPECT_EQ(SelectionInstallType(c.silent, c.type, *c.selected), c.want) << c.silent << c.type;
}

TEST(FileRules, DoubledBackslashes) {
    struct C {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\a\\\\b\\c.txt", "C:\\a\\b\\c.txt"},
        {"\\\\server\\share\\\\x.dll", "\\\\server\\share\\x.dll"},
        {"C:\\\\x", "C:\\x"},
        {"C:\\a\\\\\\b", "C:\\a\\\\b"},  // a run of three: one pair collapses, the rest is not searched again
        {"x", "x"},
    };
    for (const C& c : cases) {
        // The collapse edits its argument in place, so it gets a copy of the row. The pair that
        // opens a "\\server" path must survive, since it marks a network path.
        ByteString p(c.in);
        CollapseDoubledBackslashes(p);
        EXPECT_EQ(Str(p), c.out) << c.in;
    }
}

TEST(FileRules, FolderAndName) {
    EXPECT_EQ(Str(FolderOfPath("C:\\P\\a.dll")), "C:\\P");
    EXPECT_EQ(Str(FileNameOfPath("C:\\P\\a.dll")), "a.dll");
    // The folder of a file in a drive's root comes back without its backslash. On Windows a bare
    // "C:" means the current folder of that drive, so a caller has to add the separator before
    // using it as the root.
    EXPECT_EQ(Str(FolderOfPath("C:\\a.dll")), "C:");
}

static std::set<std::string> g_existing;
// Stands in for the disk. AsideName takes a plain function, which cannot carry state of its own,
// so the names live in the static g_existing and each test must clear it first.
static bool Exists(const char* p) { return g_existing.count(p) != 0; }

TEST(FileRules, AsideNameTakesTheNextFreeName) {
    g_existing.clear();
    EXPECT_EQ(Str(AsideName("C:\\a.dll", Exists)), "C:\\a.dll.delete_on_reboot0");
    g_existing.insert("C:\\a.dll.delete_on_reboot0");
    EXPECT_EQ(Str(AsideName("C:\\a.dll", Exists)), "C:\\a.dll.delete_on_reboot1");
    g_existing.insert("C:\\a.dll.delete_on_reboot1");
    g_existing.insert("C:\\a.dll.delete_on_reboot2");
    // With 0, 1 and 2 taken the count runs on to 3; it starts from 0 on each call.
    EXPECT_EQ(Str(AsideName("C:\\a.dll", Exists)), "C:\\a.dll.delete_on_reboot3");
}

TEST(FileRules, SelfRegistrationOrder) {
    PtrArray list;
    QueueSelfRegistration(list, "a5", 5);
    QueueSelfRegistration(list, "b9", 9);
    QueueSelfRegistration(list, "c5", 5);
    QueueSelfRegistration(list, "d7", 7);
    QueueSelfRegistration(list, "e0", 0);
    QueueSelfRegistration(list, "f9", 9);
    std::string order;
    for (int32_t i = 0; i < list.Count; i++) {
        // The list holds untyped pointers, so the item is cast back and deleted here once its path
        // has been read.
        SelfRegistrationItem* it = (SelfRegistrationItem*)list.At(i);
        order += Str(it->path) + " ";
        delete it;
    }
    // Higher numbers come first, and equal ones keep the order in which they were queued: b9
    // before f9, a5 before c5.
    EXPECT_EQ(order, "b9 f9 d7 a5 c5 e0 ");
}

TEST(FileRules, MediaLists) {
    ByteString slides, music;
    const uint32_t c = layout::kFileConvert;
    // Both kinds are set here, yet the path lands in slides alone: the extension picks the list,
    // and the kind bit then has to allow it.
    AddToMediaLists("C:\\s\\one.jpg", kKindSlideshow | kKindMusic, c, slides, music);
    AddToMediaLists("C:\\s\\two.JpG", kKindSlideshow, c | layout::kFileNotInSlideshow, slides, music);
    AddToMediaLists("C:\\s\\song.mp3", kKindSlideshow | kKindMusic, c, slides, music);
    AddToMediaLists("C:\\s\\other.mp3", kKindSlideshow, c, slides, music);  // no music flag
    AddToMediaLists("C:\\s\\pic.jpg", kKindMusic, c, slides, music);        // no slideshow flag
    // Without the Convert flag a product's .jpg and .mp3 files stay as they are.
    AddToMediaLists("C:\\s\\photo.jpg", kKindSlideshow | kKindMusic, 0, slides, music);
    AddToMediaLists("C:\\s\\track.mp3", kKindSlideshow | kKindMusic, 0, slides, music);
    EXPECT_EQ(Str(slides), "C:\\s\\one.jpg\r\n");
    EXPECT_EQ(Str(music), "C:\\s\\song.mp3\r\n");
}

TEST(FileMessages, VersionFormats) {
    EXPECT_EQ(Str(FormatEntryVersion(0x00020001, 0x00030004)), "2.1.3.4");
    EXPECT_EQ(Str(FormatEntryVersion(0x00000001, 0x00030004)), "1.3.4");
    EXPECT_EQ(Str(FormatEntryVersion(0, 0x00030004)), "3.4");
    EXPECT_EQ(Str(FormatEntryVersion(0, 4)), "4");
    EXPECT_EQ(Str(FormatEntryVersion(0x00020000, 0)), "2.0.0.0");
}

// Installs a language set with short, recognisable texts for the entries used.
struct Messages {
    Messages() {
        const struct {
            int n;
            const char* t;
        } m[] = {{27, "Desc:"}, {53, "version"}, {113, "[%s exists]"}, {114, "Keep?"}, {115, "LANG"},
                 {116, "<%s|%s>"}, {117, "OLDER"}, {118, "SAME"}, {119, "NEWER"}, {120, "busy %s %d"}};
        for (auto& e : m) g_Setup.MessageTable[e.n].Assign(e.t);
    }
    // The numbers must match those set in the constructor. An entry left filled would reach later
    // tests, and the fallback test needs the table empty.
    ~Messages() {
        for (int n : {27, 53, 113, 114, 115, 116, 117, 118, 119, 120}) g_Setup.MessageTable[n].Clear();
    }
};

TEST(FileMessages, Questions) {
    Messages m;
    EXPECT_EQ(Str(BuildShortQuestion("C:\\f", false)), "[C:\\f exists]\r\nKeep?");
    EXPECT_EQ(Str(BuildShortQuestion("C:\\f", true)), "[C:\\f exists]\r\nNEWER\r\nKeep?");
    // The sign picks the word: -1 OLDER, 0 SAME, 1 NEWER. The block after the blank line appears
    // only when there is a description or a non-zero version.
    EXPECT_EQ(Str(BuildVersionQuestion("C:\\f", -1, "Lib", 0x00020000, 0)),
              "[C:\\f exists]\r\nOLDER\r\nKeep?\r\n\r\nDesc: Lib\r\nVersion: 2.0.0.0");
    EXPECT_EQ(Str(BuildVersionQuestion("C:\\f", 0, nullptr, 0, 0)), "[C:\\f exists]\r\nSAME\r\nKeep?");
    EXPECT_EQ(Str(BuildVersionQuestion("C:\\f", 1, nullptr, 0, 7)), "[C:\\f exists]\r\nNEWER\r\nKeep?\r\n\r\nVersion: 7");
    EXPECT_EQ(Str(BuildLanguageQuestion("C:\\f", 1, "German", "English", "Lib")),
              "LANG:\r\n[C:\\f exists]\r\nNEWER\r\n<German|English>\r\nKeep?\r\n\r\nDesc: Lib");
    EXPECT_EQ(Str(BuildLanguageQuestion("C:\\f", -1, "A", "B", "")),
              "LANG:\r\n[C:\\f exists]\r\nOLDER\r\n<A|B>\r\nKeep?");
    // A directive other than %s in a package text is copied, not filled.
    EXPECT_EQ(Str(BuildFileInUseQuestion("C:\\f")), "busy C:\\f %d");
}

TEST(FileMessages, FallbacksWhenTheLanguageSetIsEmpty) {
    // No Messages object exists here, so the entries are empty and the built-in English texts are
    // used.
    EXPECT_EQ(Str(BuildShortQuestion("C:\\f", false)),
              "The file C:\\f already exists.\r\nDo you want to keep the existing file?");
    EXPECT_EQ(Str(BuildInstallingStatus("C:\\f")), "Installing C:\\f");
}
