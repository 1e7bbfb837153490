// ParseToc on crafted tables of contents: the empty package, the variable
// order, settings positions, option bits and the damage rule.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "toc_bytes.h"
#include "text/variables.h"

namespace {

// Stored positions of the text settings; every other one is a word.
const std::set<int> kTextSettings = {1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 58, 96, 102};

// Lists before the settings: four empty registry bodies, then seven lists,
// filled in by `lists` (default: all counts 0).
TocBytes Plain(std::function<void(TocBytes&)> lists = nullptr,
             std::function<void(TocBytes&, int)> setting = nullptr) {
    TocBytes b;
    if (lists) {
        lists(b);
    } else {
        // A registry body is two counts, values and then subkeys, so an empty one is two zero
        // words. With the seven list counts below, the empty prefix is 15 words, or 60 bytes.
        for (int i = 0; i < 4; i++) b.U32(0).U32(0);
        for (int i = 0; i < 7; i++) b.U32(0);
    }
    for (int n = 1; n <= 104; n++) {
        if (setting) {
            // The callback claims a position by writing to it, and growth of the buffer shows that
            // it did. Even an empty text counts, because its terminator adds one byte. Positions
            // left alone get the default below, so a test names just the settings it cares about.
            size_t before = b.b.size();
            setting(b, n);
            if (b.b.size() != before) continue;
        }
        // Settings carry no tags or lengths, so the kind written must match the position. A word
        // (four bytes) where a text belongs would shift everything read after it.
        if (kTextSettings.count(n)) b.Text("");
        else b.U32(0);
    }
    return b;
}

// ParseToc fills the global g_Setup, so the fixture clears it on both sides of a test. Silent is
// reset by hand too, because one test here leaves it at 1.
struct TocReader : ::testing::Test {
    void SetUp() override { ClearToc(); g_Setup.Silent = 0; }
    void TearDown() override { ClearToc(); g_Setup.Silent = 0; }
    int32_t Parse(const TocBytes& b) {
        ByteString plain = b.Get();
        return ParseToc(plain);
    }
    // Names come back in stored order with duplicates kept, so a comparison checks order and count
    // together.
    std::vector<std::string> VariableNames() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++)
            names.push_back(Str(((Variable*)g_Setup.Variables.At(i))->name));
        return names;
    }
};

}  // namespace

TEST_F(TocReader, EmptyPackageReadsWithEmptyListsAndNoOptions) {
    ASSERT_EQ(Parse(Plain()), kTocOk);
    const ::Toc& t = g_Setup.Toc;
    for (const RegistryKey& tree : t.RegistryTrees) {
        EXPECT_EQ(tree.values.Count, 0);
        EXPECT_EQ(tree.subkeys.Count, 0);
        EXPECT_EQ(tree.name.Length, 0u);
    }
    // The roots are the Windows predefined key handles: 0x80000000 is HKEY_CLASSES_ROOT and
    // 0x80000003 is HKEY_USERS. The tree's index is the offset from the first handle.
    EXPECT_EQ(t.RegistryTrees[0].root, 0x80000000u);
    EXPECT_EQ(t.RegistryTrees[3].root, 0x80000003u);
    EXPECT_EQ(t.Shortcuts.Count + t.IniEntries.Count + t.TextEdits.Count + t.FileOperations.Count +
                  t.Actions.Count + t.Prerequisites.Count, 0);
    EXPECT_EQ(g_Setup.Options, 0u);
    EXPECT_EQ(g_Setup.RegistryItemCounter, 0u);
    EXPECT_EQ(g_Setup.SelectedInstallType, 2u);
    EXPECT_EQ(g_Setup.Silent, 0);
    EXPECT_EQ(VariableNames(),
              (std::vector<std::string>{"<IT_Typical>", "<IT_Minimal>", "<IT_Custom>", "<IT_Type>",
                                        "<IsUpdate>"}));
    EXPECT_STREQ(GetVariableText("<IT_Typical>"), "1");
    EXPECT_EQ(GetVariableNumber("<IT_Type>"), 2);
    EXPECT_EQ(GetVariableNumber("<IsUpdate>"), 0);
}

TEST_F(TocReader, PackageVariablesComeBetweenTheInstallTypesAndIsUpdate) {
    // Variables are the fifth of the seven lists: four zero counts come before them and two after.
    // Each record is a name, two words, four texts and a closing word. The second word is the
    // source, 0xFFFFFFFF for a constant and 1 for an ini file.
    auto lists = [](TocBytes& b) {
        for (int i = 0; i < 4; i++) b.U32(0).U32(0);
        for (int i = 0; i < 4; i++) b.U32(0);
        b.U32(3);
        b.Text("<A>").U32(0).U32(0xFFFFFFFFu).Text("12x").Text("").Text("").Text("").U32(0);
        b.Text("<IT_Type>").U32(1).U32(0xFFFFFFFFu).Text("4").Text("").Text("").Text("").U32(0);
        b.Text("<S>").U32(0).U32(1).Text("dflt").Text("f.ini").Text("Sec").Text("Key").U32(1);
        b.U32(0).U32(0);
    };
    ASSERT_EQ(Parse(Plain(lists)), kTocOk);
    EXPECT_EQ(VariableNames(), (std::vector<std::string>{"<IT_Typical>", "<IT_Minimal>", "<IT_Custom>",
                                                         "<IT_Type>", "<A>", "<IT_Type>", "<S>",
                                                         "<IsUpdate>"}));
    // Four install-type variables are created first, so the package's own start at index 4 and
    // <S>, the third, is at 6.
    Variable* a = (Variable*)g_Setup.Variables.At(4);
    EXPECT_EQ(Str(a->text), "12x");
    // The number is taken from the leading digits: "12x" keeps its full text but counts as 12.
    EXPECT_EQ(a->number, 12);
    // The package's <IT_Type> is added as a second entry beside the built-in one, and its value 4
    // replaces the default selection of 2.
    EXPECT_EQ(g_Setup.SelectedInstallType, 4u) << "a constant <IT_Type> of 4 selects custom";
    Variable* s = (Variable*)g_Setup.Variables.At(6);
    EXPECT_EQ(s->source, kSourceIniFile);
    // The stored "dflt" must not show up as the text here, since the ini file has not been
    // consulted yet.
    EXPECT_EQ(s->text.Length, 0u) << "a sourced variable stays empty until first use";
    EXPECT_EQ(Str(s->sourceLocation), "Sec");
}

TEST_F(TocReader, AConstantInstallTypeOfThreeChangesNothing) {
    auto lists = [](TocBytes& b) {
        for (int i = 0; i < 4; i++) b.U32(0).U32(0);
        for (int i = 0; i < 4; i++) b.U32(0);
        b.U32(1).Text("<IT_Type>").U32(1).U32(0xFFFFFFFFu).Text("3").Text("").Text("").Text("").U32(0);
        b.U32(0).U32(0);
    };
    ASSERT_EQ(Parse(Plain(lists)), kTocOk);
    // The variable itself still holds 3; just the selection stays at its default of 2.
    EXPECT_EQ(((Variable*)g_Setup.Variables.At(4))->number, 3);
    EXPECT_EQ(g_Setup.SelectedInstallType, 2u);
}

TEST_F(TocReader, SettingsLandAtTheirStoredPositions) {
    // Each case must write the kind its position expects, a text for those in kTextSettings and a
    // word otherwise. Positions without a case write nothing and get Plain's default.
    auto settings = [](TocBytes& b, int n) {
        switch (n) {
            case 1: b.Text("App"); break;
            case 3: b.Text("C:\\App"); break;
            case 4: b.U32(7); break;  // any non-zero flag sets bit 21
            case 9: b.Text("Title"); break;
            case 15: b.U32(0x80000002u); break;
            case 24: b.Text("root"); break;
            case 28: b.U32(40); break;
            case 41: b.U32(1); break;   // BackgroundOptions bit 6
            case 42: b.U32(0x3FFF); break;
            case 58: b.Text("1.4.2"); break;
            case 61: b.U32(0xDEAD); break;
            case 63: b.U32(1); break;   // wave output
            case 67: b.U32(0x46); break;
            case 68: b.U32(1); break;   // Options bit 0
            case 84: b.U32(1); break;   // bit 16
            case 86: b.U32(1); break;   // bit 17
            case 90: b.U32(1); break;   // bit 22
            case 94: b.U32(1); break;   // bit 26
            case 96: b.Text("inner.exe"); break;
            case 101: b.U32(1); break;  // bit 27
            case 104: b.U32(9); break;
        }
    };
    ASSERT_EQ(Parse(Plain(nullptr, settings)), kTocOk);
    const ::Toc& t = g_Setup.Toc;
    EXPECT_EQ(Str(t.AppName), "App");
    EXPECT_EQ(Str(g_Setup.InstallDir), "C:\\App");
    EXPECT_EQ(Str(g_Setup.WindowTitle), "Title");
    EXPECT_EQ(t.ProductRoot, 0x80000002u);
    EXPECT_EQ(Str(t.UninstallRoot), "root");
    EXPECT_EQ(t.GradientMiddlePosition, 40u);
    EXPECT_EQ(t.BackgroundOptions, 0x40u);
    EXPECT_EQ(t.SystemCheck.CheckSelection, 0x3FFFu);
    EXPECT_EQ(Str(t.SystemCheck.RequiredJava), "1.4.2");
    // Position 61 is the third of the group 59 to 61, hence index 2.
    EXPECT_EQ(t.Reserved59to61[2], 0xDEADu);
    EXPECT_EQ(t.SystemCheck.RequiredDevices, 0x2u);
    EXPECT_EQ(t.PackageKind, 0x46u);
    EXPECT_EQ(Str(t.LauncherCommand), "inner.exe");
    EXPECT_EQ(t.LicenseAcceptCaption, 9u);
    // One bit per flag set above: positions 68, 84, 86, 4, 90, 94 and 101 give bits 0, 16, 17, 21,
    // 22, 26 and 27. An exact comparison also catches a flag that lands on a wrong bit.
    EXPECT_EQ(g_Setup.Options, 0x1u | 0x10000u | 0x20000u | 0x200000u | 0x400000u | 0x4000000u |
                                   0x8000000u);
    // 0x46 is 0x40 + 0x04 + 0x02, so bit 6 is set.
    EXPECT_EQ(GetVariableNumber("<IsUpdate>"), 1) << "PackageKind bit 6";
}

TEST_F(TocReader, SilentFlagMakesTheSetupSilent) {
    // Position 85 sits between two option bits (84 and 86) but is stored in g_Setup.Silent.
    ASSERT_EQ(Parse(Plain(nullptr, [](TocBytes& b, int n) { if (n == 85) b.U32(1); })), kTocOk);
    EXPECT_EQ(g_Setup.Silent, 1);
}

TEST_F(TocReader, RegistryItemsAreCountedOverAllFourTrees) {
    // A value is a name, a data text, a type and two more words. The tree's subkey count follows
    // its last value.
    auto lists = [](TocBytes& b) {
        b.U32(1).Text("v").Text("d").U32(2).U32(0).U32(0).U32(0);                // HKCR: 1 value
        b.U32(0).U32(1).Text("k").U32(0).U32(0).U32(0).U32(0);                   // HKCU: 1 key
        b.U32(0).U32(0);                                                         // HKLM
        b.U32(2).Text("a").Text("").U32(1).U32(0).U32(0)
            .Text("b").Text("").U32(3).U32(0).U32(0).U32(0);                     // HKU: 2 values
        for (int i = 0; i < 7; i++) b.U32(0);
    };
    ASSERT_EQ(Parse(Plain(lists)), kTocOk);
    // Values and keys count alike: 1 + 1 + 0 + 2 = 4.
    EXPECT_EQ(g_Setup.RegistryItemCounter, 4u);
    RegistryKey* k = (RegistryKey*)g_Setup.Toc.RegistryTrees[1].subkeys.At(0);
    ASSERT_NE(k, nullptr);
    // The words written for "k" are all 0, so its root comes from the tree that holds it.
    EXPECT_EQ(k->root, 0x80000001u);
    RegistryValue* v = (RegistryValue*)g_Setup.Toc.RegistryTrees[3].values.At(1);
    EXPECT_EQ(v->type, kRegMultiSz);
}

TEST_F(TocReader, EveryTruncationIsDamage) {
    // A non-empty name makes some cuts fall inside a text: after the 60 bytes of lists, cuts at 61
    // to 64 leave "Name" without its terminator. Other cuts split a word or end cleanly between
    // two fields, and the last one drops a single byte of setting 104.
    TocBytes full = Plain(nullptr, [](TocBytes& b, int n) { if (n == 1) b.Text("Name"); });
    for (size_t n = 0; n < full.b.size(); n++) {
        // SetUp runs once per test, not per round, so whatever a previous cut left behind is
        // cleared here.
        ClearToc();
        TocBytes cut;
        cut.b = full.b.substr(0, n);
        EXPECT_EQ(Parse(cut), kTocDamaged) << "cut at " << n;
    }
}

TEST_F(TocReader, AnOverLongCountStopsTheReader) {
    // A count of 1 makes the reader take the following zeros as a shortcut, which leaves too few
    // bytes for the rest. 0x7FFFFFFF is the largest signed count, and 0xFFFFFFFF is -1 when signed
    // and must not pass as an empty list.
    for (uint32_t bad : {1u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        ClearToc();
        auto lists = [bad](TocBytes& b) {
            for (int i = 0; i < 4; i++) b.U32(0).U32(0);
            b.U32(bad);  // shortcuts: none are stored
            for (int i = 0; i < 6; i++) b.U32(0);
        };
        TocBytes toc = Plain(lists);
        EXPECT_EQ(Parse(toc), kTocDamaged) << bad;
    }
}

TEST_F(TocReader, TrailingBytesAfterTheSettingsAreIgnored) {
    TocBytes b = Plain();
    // The extra word follows setting 104, where reading ends. Too few bytes are damage, but
    // surplus ones are not.
    b.U32(0x12345678);
    EXPECT_EQ(Parse(b), kTocOk);
}
