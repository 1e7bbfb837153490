// The standard pages' decisions without windows: language preselection,
// license and readme texts from tables laid out by hand, program-group
// names, the user-information labels and question, the summary text and
// the finish options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/page_texts.h"

namespace {

// Feeds hand-made input to the functions behind the wizard's pages and compares what they return,
// as text or as flags. Small builders prepare the input: a byte table for the license texts, an
// array of name pointers for the languages and a numbered message source for the summary.
// ByteString results are turned into std::string by their length, so that a mismatch prints
// readably and embedded zeros would count. The tests are independent of each other and can run in
// any order.
std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

// Writes the high byte first, so 7 becomes 00 00 00 07. Each cast keeps the low eight bits of the
// shifted value.
void PutU32(std::string& out, uint32_t v) {
    out += (char)(v >> 24);
    out += (char)(v >> 16);
    out += (char)(v >> 8);
    out += (char)v;
}

// An entry is the language, the text length and the text itself, without terminator or padding:
// {7, "deutsch"} takes 4 + 4 + 7 = 15 bytes. The number of entries is not stored, so callers pass
// it to SelectPageText separately. The length goes to FromBytes explicitly because the numbers
// contain zero bytes.
ByteString TextTable(const std::vector<std::pair<uint32_t, std::string>>& entries) {
    std::string out;
    for (auto& e : entries) {
        PutU32(out, e.first);
        PutU32(out, (uint32_t)e.second.size());
        out += e.second;
    }
    return ByteString::FromBytes(out.data(), (uint32_t)out.size());
}

struct Names {
    std::vector<ByteString> texts;
    PtrArray array;
    explicit Names(std::vector<const char*> list) {
        texts.reserve(list.size());
        for (const char* n : list) texts.emplace_back(n);
        // The array keeps pointers into texts, so they are taken only once the vector is full;
        // growing it later would leave them dangling.
        for (ByteString& t : texts) array.Insert(&t, -1);
    }
};

// A set matches when the English name of the language occurs anywhere in its text, so "Deutsch
// (German)" is found for 0x07.
TEST(LanguagePage, PreselectsTheLastSetNamingTheSystemLanguage) {
    Names names({"English", "Deutsch (German)", "English (UK)", "french"});
    struct Row {
        uint32_t primary;
        int32_t want;
    };
    const Row rows[] = {
        {0x09, 2},  // both English sets match: the last wins
        {0x07, 1},
        {0x0C, 3},  // case ignored
        {0x10, 0},  // Italian: no set, the default index
        {0x04, 0},  // not in the table
    };
    for (const Row& r : rows) EXPECT_EQ(PreselectLanguageSet(names.array, r.primary, 0), r.want) << r.primary;
    // With a default of 0, a miss looks the same as a match on the first set. A default of 3 shows
    // that the caller's value is what comes back.
    EXPECT_EQ(PreselectLanguageSet(names.array, 0x10, 3), 3);
}

// The text is a hexadecimal language identifier of up to eight digits. Windows keeps the primary
// language in its low ten bits, so 0C0A gives 0x0A and both 0409 and 809 give 0x09. Empty, null,
// non-hexadecimal or overlong text gives 0.
TEST(LanguagePage, LocaleTextGivesThePrimaryLanguage) {
    struct Row {
        const char* text;
        uint32_t want;
    };
    const Row rows[] = {
        {"00000407", 0x07}, {"0409", 0x09}, {"809", 0x09}, {"0000040c", 0x0C}, {"00000C0A", 0x0A},
        {"", 0},            {"0000040x", 0}, {"000000409", 0},  // nine digits
    };
    for (const Row& r : rows) EXPECT_EQ(PrimaryLanguageFromLocaleText(r.text), r.want) << r.text;
    EXPECT_EQ(PrimaryLanguageFromLocaleText(nullptr), 0u);
    EXPECT_STREQ(PrimaryLanguageName(0x22), "Ukrainian");
    // An unknown language has no name at all, not an empty one, so callers must test for null
    // before using the result.
    EXPECT_EQ(PrimaryLanguageName(0x0D), nullptr);
}

// Language 0 marks a text for any language. For 12 the search runs through all five entries,
// remembers "any one", replaces it with "any two" and returns that at the end. For 7 it stops at
// "deutsch" and does not get to "later".
TEST(LicensePage, TheLanguagesTextElseTheLastTextForAnyLanguage) {
    ByteString table = TextTable({{0, "any one"}, {7, "deutsch"}, {0, "any two"}, {9, "english"}, {7, "later"}});
    struct Row {
        uint32_t language;
        int32_t result;
        const char* want;
    };
    const Row rows[] = {
        {7, kPageTextOk, "deutsch"},   // the first entry of the language, at once
        {9, kPageTextOk, "english"},
        {12, kPageTextOk, "any two"},  // the last entry for any language
    };
    for (const Row& r : rows) {
        ByteString out;
        EXPECT_EQ(SelectPageText(table, 5, r.language, out), r.result);
        EXPECT_EQ(Str(out), r.want) << r.language;
    }
    // Filled beforehand to show that a search without a result leaves the caller's text as it was.
    ByteString out("kept");
    EXPECT_EQ(SelectPageText(TextTable({{9, "english"}}), 1, 7, out), kPageTextNone);
    EXPECT_EQ(Str(out), "kept");
}

TEST(LicensePage, ACutTableIsDamaged) {
    ByteString whole = TextTable({{0, "any"}, {7, "deutsch"}});
    // The whole table is 11 + 15 = 26 bytes, and every shorter length must fail. That includes 11,
    // where the text for any language is complete: it is not used as a fallback when the table
    // breaks off before the search is over.
    for (uint32_t n = 0; n < whole.Length; n++) {
        ByteString out;
        EXPECT_EQ(SelectPageText(ByteString::FromBytes(whole.Data, n), 2, 7, out), kPageTextDamaged) << n;
    }
    ByteString out;
    EXPECT_EQ(SelectPageText(whole, 3, 7, out), kPageTextOk);  // found before the missing third entry
    // No entry matches 9, so the search reads on to the third entry, which does not exist, and
    // reports damage although a text for any language was found.
    EXPECT_EQ(SelectPageText(whole, 3, 9, out), kPageTextDamaged);
    ByteString huge = TextTable({{0, "x"}});
    // Byte 7 is the low byte of the first length, which turns 1 into 255 with a single byte of
    // text left.
    huge.Data[7] = 0xFF;  // a length past the end
    EXPECT_EQ(SelectPageText(huge, 1, 0, out), kPageTextDamaged);
}

// A single leading backslash is dropped, but two are an error, so the pair must be noticed before
// anything is stripped. At the end, blanks and backslashes are cut in any mix until another
// character is met.
TEST(ProgramGroupPage, TypedNamesAreCheckedAndTrimmed) {
    struct Row {
        const char* text;
        int32_t result;
        const char* stored;
    };
    const Row rows[] = {
        {"Tools", kGroupOk, "Tools"},
        {"\\Tools\\Sub", kGroupOk, "Tools\\Sub"},  // a leading backslash is removed
        {"Tools\\ \\", kGroupOk, "Tools"},         // trailing backslashes and blanks cut
        {"", kGroupOk, ""},
        {"To|ols", kGroupBadCharacter, ""},
        {"C:Tools", kGroupBadCharacter, ""},
        {"a\"b", kGroupBadCharacter, ""},
        {"Tools\\\\Sub", kGroupDoubleBackslash, ""},
        {"\\\\Tools", kGroupDoubleBackslash, ""},
    };
    for (const Row& r : rows) {
        ByteString out;
        EXPECT_EQ(CheckProgramGroup(ByteString(r.text), out), r.result) << r.text;
        // The stored text is compared only for accepted names; the empty strings in the refused
        // rows are just fillers.
        if (r.result == kGroupOk) {
            EXPECT_EQ(Str(out), r.stored) << r.text;
        }
    }
    // The product name is joined with a backslash only when a group is chosen; with no group it
    // stands alone, without a leading backslash. When the flag is true the item is taken as it is.
    EXPECT_EQ(Str(GroupFromListItem("Games", false, "My App")), "Games\\My App");
    EXPECT_EQ(Str(GroupFromListItem("", false, "My App")), "My App");
    EXPECT_EQ(Str(GroupFromListItem("Games", true, "My App")), "Games");
}

TEST(UserInfoPage, LabelsAndTheConfirmationQuestion) {
    EXPECT_EQ(Str(UserFieldLabel("Name", false)), "Name:");
    EXPECT_EQ(Str(UserFieldLabel("Name", true)), "Name *:");
    // The second field has a value but is not shown, so it must leave no line in the question
    // until Shown is set below.
    UserField fields[] = {{true, "Name", ByteString("Ann")}, {false, "Company", ByteString("Hidden")}};
    EXPECT_EQ(Str(UserConfirmationText("Is this right?", fields, 2, "Go on?")),
              "Is this right?\r\n\r\nName: Ann\r\n\r\nGo on?");
    fields[1].Shown = true;
    EXPECT_EQ(Str(UserConfirmationText("Q", fields, 2, "E")), "Q\r\n\r\nName: Ann\r\nCompany: Hidden\r\n\r\nE");
}

// Gives each message its own number as text, so the expected summary shows which one was asked
// for. The buffer is reused: a returned pointer holds its text only until the next call, so the
// summary has to take each text before it fetches another.
const char* Msg(int32_t n) {
    static std::string s;
    s = "M" + std::to_string(n);
    return s.c_str();
}

std::string Summary(SummaryFacts f) { return Str(BuildSummary(f)); }

TEST(SummaryPage, TheTextAsItIsBuilt) {
    const std::string head = "M103\r\n=====================================\r\n\r\n";
    const std::string space = "M106 5 MB\r\nM107 9 GB\r\n\r\nM108\r\nC:\\App\\\r\n";
    // The same facts are carried through all the steps and each step changes a few members, so the
    // order of the checks matters.
    SummaryFacts f;
    f.Message = Msg;
    f.RequiredSpace = "5 MB";
    f.FreeSpace = "9 GB";
    f.InstallDir = "C:\\App\\";
    // Neither an installation-type nor a components page: no type section.
    EXPECT_EQ(Summary(f), head + space);

    f.HasTypeOrComponentsPage = true;
    f.InstallType = 1;
    EXPECT_EQ(Summary(f), head + "M104\r\nM92\r\n\r\n" + space);
    f.InstallType = 2;
    EXPECT_EQ(Summary(f), head + "M104\r\nM90\r\n\r\n" + space);
    // Type 4 is the case that lists components: message 105 follows, and each component line is
    // moved one tab further in, so "\tDocs" becomes "\t\tDocs".
    f.InstallType = 4;
    f.ComponentLines = "Extras\r\n\tDocs (1 KB)\r\n";
    EXPECT_EQ(Summary(f), head + "M104\r\nM94\r\nM105\r\n\tExtras\r\n\t\tDocs (1 KB)\r\n\r\n" + space);

    // The type is still 4 and the component lines are still set, yet the section disappears: the
    // page flag alone decides. The extra text comes last and gets no line break after it.
    f.HasTypeOrComponentsPage = false;
    f.HasShortcutsOrGroupPage = true;
    f.ProgramGroup = "My App";
    f.HasExtraInfo = true;
    f.ExtraInfo = "More.";
    EXPECT_EQ(Summary(f), head + space + "\r\nM109\r\nMy App\r\nMore.");
}

TEST(FinishPage, PendingReplacementsLeaveOnlyTheRestart) {
    const uint32_t all = kFinishReadme | kFinishLaunch | kFinishSecondProgram | kFinishLaunchTicked;
    EXPECT_EQ(FinishOptionsAfterPending(all, false), all);
    uint32_t after = FinishOptionsAfterPending(all, true);
    // Only the options that show a box are removed. The launch tick remains set but has no effect,
    // since a tick without its box is not shown.
    EXPECT_EQ(after, kFinishRestart | kFinishLaunchTicked);
    FinishLayout l = LayOutFinishOptions(after);
    EXPECT_TRUE(l.ShowRestart);
    EXPECT_TRUE(l.RestartNowTicked);
    EXPECT_TRUE(l.RestartLaterEnabled);
    EXPECT_FALSE(l.ShowLaunch);
    EXPECT_FALSE(l.ShowReadme);
    EXPECT_FALSE(l.ShowSecond);
}

TEST(FinishPage, OptionsShownTickedAndMoved) {
    struct Row {
        uint32_t options;
        const char* want;  // restart, now, later enabled, launch, ticked, readme, ticked, second, ticked
        uint32_t moves;
    };
    // Restart-mandatory counts only together with the restart option, where it disables "later".
    // The second program has no tick option here and is ticked whenever it is shown. It moves only
    // if a place above is free: 22 when launch is hidden, 23 when launch is shown but readme is
    // not, 0 when both are shown.
    const Row rows[] = {
        {0, "001 00 00 00", 0},
        {kFinishRestart | kFinishRestartMandatory, "110 00 00 00", 0},
        {kFinishRestartMandatory, "001 00 00 00", 0},
        {kFinishLaunch, "001 10 00 00", 0},
        {kFinishLaunch | kFinishLaunchTicked, "001 11 00 00", 0},
        {kFinishLaunchTicked, "001 00 00 00", 0},
        {kFinishReadme | kFinishReadmeTicked, "001 00 11 00", 0},
        {kFinishSecondProgram, "001 00 00 11", 22},                 // into the hidden launch box's place
        {kFinishSecondProgram | kFinishLaunch, "001 10 00 11", 23},  // else the hidden readme box's
        {kFinishSecondProgram | kFinishLaunch | kFinishReadme, "001 10 10 11", 0},
    };
    for (const Row& r : rows) {
        FinishLayout l = LayOutFinishOptions(r.options);
        std::string got;
        // The digits are built in the order given at the want member, with blanks between the
        // groups, so one string comparison covers nine flags and the differing digit tells which
        // one is wrong.
        for (bool b : {l.ShowRestart, l.RestartNowTicked, l.RestartLaterEnabled}) got += b ? '1' : '0';
        got += ' ';
        for (bool b : {l.ShowLaunch, l.LaunchTicked}) got += b ? '1' : '0';
        got += ' ';
        for (bool b : {l.ShowReadme, l.ReadmeTicked}) got += b ? '1' : '0';
        got += ' ';
        for (bool b : {l.ShowSecond, l.SecondTicked}) got += b ? '1' : '0';
        EXPECT_EQ(got, r.want) << std::hex << r.options;
        EXPECT_EQ(l.SecondMovesTo, r.moves) << std::hex << r.options;
    }
}

}  // namespace
