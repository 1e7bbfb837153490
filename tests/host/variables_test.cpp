// The variable table, its set/get rules and the three placeholder passes.
#include <gtest/gtest.h>

#include <string>

#include "foundation/state/setup_state.h"
#include "text/source_readers.h"
#include "text/variables.h"

namespace {

// Copies by length and not up to the first zero byte, so results with embedded zeros can be
// compared in full.
std::string Str(ByteString s) { return std::string((const char*)s.Data, s.Length); }

// Runs a pass on its own copy of the text, as the passes rewrite their argument in place.
std::string Expand(void (*pass)(ByteString&), const char* text) {
    ByteString s(text);
    pass(s);
    return Str(s);
}

// ExpandVariables also takes a record limit. A default argument is not part of a function's type,
// so it doesn't fit the pointer that Expand takes and needs this wrapper.
std::string Pass3(const char* text) {
    ByteString s(text);
    ExpandVariables(s);
    return Str(s);
}

Variable* At(int32_t i) { return (Variable*)g_Setup.Variables.At(i); }

// Each test starts from an empty table and known installer values.
struct VariablesTest : ::testing::Test {
    void SetUp() override {
        // The table holds plain pointers to records made with new. They must be deleted while the
        // table still lists them; after Clear nothing would reach them.
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete At(i);
        g_Setup.Variables.Clear();
        g_Setup.SelectedInstallType = 2;
        g_Setup.Options = 0;
        g_Setup.IsNT = 1;
        g_Setup.InstallDir.Assign("C:\\App\\");
        g_Setup.ProgramGroup.Assign("Group");
        g_Setup.ProgramsDir.Assign("C:\\Users\\u\\Programs");
        g_Setup.ProgramsDirNt.Assign("C:\\All\\Programs");
        g_Setup.UserName.Assign("Ann");
        g_Setup.UserCompany.Assign("Acme");
        g_Setup.UninstallerName.Clear();
        g_Setup.TempFolder.Assign("C:\\Temp\\zi");
        g_Setup.SourceFolder.Clear();
        g_Setup.WindowsDir.Assign("C:\\WINDOWS");
        g_Setup.ProgramFilesDir.Assign("C:\\Program Files");
        g_Setup.ShortProgramFilesDir.Assign("C:\\PROGRA~1");
        g_Setup.SystemDrive.Assign("C:");
    }
    // g_Setup is global, so running the reset again frees the last test's records and keeps its
    // values from leaking into later tests.
    void TearDown() override { SetUp(); }
};

}  // namespace

// Leading white space and one sign are skipped, then digits are read up to the first other
// character; "- 5" gives 0 because a space follows the sign. Overflow wraps modulo 2^32:
// 2147483650 - 4294967296 is -2147483646, and 4294967297 becomes 1.
TEST(Decimal, ParseCases) {
    struct Case {
        const char* text;
        int32_t want;
    } cases[] = {
        {"", 0},          {"abc", 0},      {"12", 12},          {"  \t\r\n-7x", -7},
        {"+15", 15},      {"- 5", 0},      {"007", 7},          {"12abc34", 12},
        {"2147483647", 2147483647},        {"2147483650", -2147483646},
        {"-2147483648", (int32_t)0x80000000u},                  {"4294967297", 1},
        {"-", 0},         {"1 2", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.want) << c.text;
    EXPECT_EQ(ParseDecimal((const char*)nullptr), 0);
    // The string is four bytes long with a zero in the middle; parsing stops at that zero, so the
    // 9 behind it doesn't count.
    ByteString withNul = ByteString::FromBytes("42\0" "9", 4);
    EXPECT_EQ(ParseDecimal(withNul), 42);
}

// The lowest 32-bit value is included because its negation doesn't fit in an int32_t, which breaks
// a formatter that simply flips the sign.
TEST(Decimal, FormatCases) {
    struct Case {
        int32_t value;
        const char* want;
    } cases[] = {{0, "0"}, {5, "5"}, {-5, "-5"}, {1000, "1000"}, {2147483647, "2147483647"},
                 {(int32_t)0x80000000u, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(Str(FormatDecimal(c.value)), c.want);
    EXPECT_EQ(Str(FormatUnsigned(4294967295u)), "4294967295");
    for (int32_t v : {-123456, -1, 0, 99, 2000000000})
        EXPECT_EQ(ParseDecimal(FormatDecimal(v)), v);
}

// An unknown name gives index -1, null text and number -1. The first set creates a constant text
// record that also keeps the value as its default; later sets change that record and add none.
TEST_F(VariablesTest, SetTextCreatesTextRecordAndUpdatesInPlace) {
    EXPECT_EQ(FindVariable("<A>"), -1);
    EXPECT_EQ(GetVariableText("<A>"), nullptr);
    EXPECT_EQ(GetVariableNumber("<A>"), -1);
    EXPECT_EQ(SetVariableText("<A>", " 42 apples"), 1);
    ASSERT_EQ(FindVariable("<A>"), 0);
    EXPECT_EQ(At(0)->kind, kKindText);
    EXPECT_EQ(At(0)->source, kSourceConstant);
    EXPECT_EQ(Str(At(0)->defaultText), " 42 apples");
    // A text record has a number as well, parsed from its text: " 42 apples" gives 42.
    EXPECT_EQ(GetVariableNumber("<A>"), 42);
    SetVariableNumber("<A>", -9);
    EXPECT_STREQ(GetVariableText("<A>"), "-9");
    EXPECT_EQ(At(0)->kind, kKindText);  // kind stays
    EXPECT_EQ(g_Setup.Variables.Count, 1);
    // Names are case-sensitive.
    EXPECT_EQ(FindVariable("<a>"), -1);
}

// Created through the number setter, a record gets the number kind and an empty default, while its
// text is the formatted number.
TEST_F(VariablesTest, SetNumberCreatesNumberRecord) {
    SetVariableNumber("<N>", 17);
    ASSERT_EQ(FindVariable("<N>"), 0);
    EXPECT_EQ(At(0)->kind, kKindNumber);
    EXPECT_EQ(At(0)->defaultText.Length, 0u);
    EXPECT_STREQ(GetVariableText("<N>"), "17");
}

// A bound name stands for a field of g_Setup. Reading and writing its text go straight to that
// field, without a table record.
TEST_F(VariablesTest, BoundNamesReachInstallerValues) {
    EXPECT_STREQ(GetVariableText("<InstallDir>"), "C:\\App\\");
    SetVariableText("<UserName>", "Bob");
    EXPECT_EQ(Str(g_Setup.UserName), "Bob");
    EXPECT_EQ(g_Setup.Variables.Count, 0);  // no record for a bound name
    // The number getter doesn't parse the bound field; without a table record it answers -1, as
    // for an unknown name.
    EXPECT_EQ(GetVariableNumber("<UserName>"), -1);
    EXPECT_STREQ(GetVariableText("<Programs>"), "C:\\Users\\u\\Programs");
    // <ShortcutDir> gets the group name, pass 2 the whole folder.
    EXPECT_STREQ(GetVariableText("<ShortcutDir>"), "Group");
    EXPECT_EQ(Expand(ExpandInstallerPlaceholders, "<ShortcutDir>"), "C:\\Users\\u\\Programs\\Group");
    // With IsNT set by the fixture, this option switches the base folder from ProgramsDir to
    // ProgramsDirNt.
    g_Setup.Options = kOptAllUsersStartMenu;
    EXPECT_EQ(Expand(ExpandInstallerPlaceholders, "<ShortShortcutDir>"), "C:\\All\\Programs\\Group");
}

// Unlike the text setter, the number setter doesn't write to the bound field. It makes a record
// that hides the field from GetVariableText, while pass 2 goes on reading the field itself.
TEST_F(VariablesTest, NumberForBoundNameMakesRecordButPass2KeepsFolder) {
    SetVariableNumber("<InstallDir>", 5);
    EXPECT_STREQ(GetVariableText("<InstallDir>"), "5");
    EXPECT_EQ(Str(g_Setup.InstallDir), "C:\\App\\");
    EXPECT_EQ(Expand(ExpandInstallerPlaceholders, "<InstallDir>\\x"), "C:\\App\\x");
}

TEST_F(VariablesTest, OptionSideEffects) {
    SetVariableText("<IT_Type>", "4");
    EXPECT_EQ(g_Setup.SelectedInstallType, 4u);
    // The value 3 is stored in the variable but not taken over as install type, so the variable
    // and the setting differ from here on.
    SetVariableText("<IT_Type>", "3");
    EXPECT_EQ(g_Setup.SelectedInstallType, 4u);
    EXPECT_EQ(GetVariableNumber("<IT_Type>"), 3);
    SetVariableNumber("<IT_Type>", 1);
    EXPECT_EQ(g_Setup.SelectedInstallType, 1u);

    struct Case {
        const char* name;
        uint32_t bit;
    } cases[] = {{"<UseAllUsersStartMenu>", 0x800000u}, {"<FinishedRestartComputer>", 0x2u},
                 {"<FinishedOpenReadme>", 0x4u}, {"<FinishedLaunchProgram>", 0x8u}};
    for (const Case& c : cases) {
        // An unrelated bit is set beforehand to prove that switching an option leaves the other
        // bits alone.
        g_Setup.Options = 0x10000u;
        // Any non-zero number switches the option on, so 7 has to set just the one bit and not be
        // copied into the flags.
        SetVariableText(c.name, "7");
        EXPECT_EQ(g_Setup.Options, 0x10000u | c.bit) << c.name;
        SetVariableNumber(c.name, 0);
        EXPECT_EQ(g_Setup.Options, 0x10000u) << c.name;
    }
    g_Setup.Options = 0;
    SetVariableNumber("<finishedopenreadme>", 1);  // other case: no side effect
    EXPECT_EQ(g_Setup.Options, 0u);
}

// Preparing a constant record turns its default into its value at once, side effects included. A
// sourced record gets only its strings expanded, and its value waits for the first use.
TEST_F(VariablesTest, PrepareRecordGivesConstantsTheirValue) {
    g_Setup.WindowsDir.Assign("C:\\WIN");
    Variable* c = new Variable();
    c->name.Assign("<IT_Type>");
    c->source = kSourceConstant;
    c->defaultText.Assign("4");
    PrepareVariableRecord(c);
    EXPECT_EQ(c->number, 4);
    EXPECT_EQ(g_Setup.SelectedInstallType, 4u);
    // The record was never inserted into the table, so the fixture won't free it.
    delete c;

    Variable* s = new Variable();
    s->name.Assign("<S>");
    s->source = kSourceIniFile;
    s->defaultText.Assign("<WindowsDir>\\d");
    s->sourceFile.Assign("<WindowsDir>\\x.ini");
    s->sourceKey.Assign("<InstallDir>");  // pass 1 only
    PrepareVariableRecord(s);
    EXPECT_EQ(Str(s->sourceFile), "C:\\WIN\\x.ini");
    EXPECT_EQ(Str(s->defaultText), "C:\\WIN\\d");
    EXPECT_EQ(Str(s->sourceKey), "<InstallDir>");
    EXPECT_EQ(s->text.Length, 0u);  // sourced: empty until first use
    delete s;
}

// Without an opening bracket nothing can match, even when the text contains the bare word of a
// placeholder.
TEST_F(VariablesTest, PassesLeaveTextsWithoutBracketAlone) {
    SetVariableText("<X>", "y");
    for (auto pass : {ExpandFolderPlaceholders, ExpandInstallerPlaceholders})
        EXPECT_EQ(Expand(pass, "C:\\InstallDir\\x"), "C:\\InstallDir\\x");
    EXPECT_EQ(Pass3("X plain"), "X plain");
}

TEST_F(VariablesTest, NamesAreCaseSensitiveInEveryPass) {
    SetVariableText("<Dest>", "v");
    const char* text = "<installdir>\\<windowsdir>\\<dest>";
    EXPECT_EQ(Expand(ExpandStandard, text), text);
}

// Replacement goes on behind the inserted text. If that text were scanned again, a value that
// contains its own name would grow without end.
TEST_F(VariablesTest, ReplaceAllWithoutRescanning) {
    SetVariableText("<Loop>", "a<Loop>b");
    EXPECT_EQ(Pass3("<Loop>-<Loop>"), "a<Loop>b-a<Loop>b");
    // Inside a longer word too.
    EXPECT_EQ(Pass3("x<Loop>y"), "xa<Loop>by");
    ByteString t("<Loop><Loop><Loop>");
    // The return value counts the replacements, and an empty value simply removes the name.
    EXPECT_EQ(ReplaceAllNames(t, "<Loop>", ByteString("")), 3u);
    EXPECT_EQ(t.Length, 0u);
}

TEST_F(VariablesTest, Pass3IsOnePassInTableOrder) {
    // B after A: A's text naming B gets B's value.
    SetVariableText("<A>", "[<B>]");
    // This record has index 1, behind <A> at 0. Pass 3 takes the records in turn, so the <B>
    // brought in by <A> is still ahead of it.
    SetVariableText("<B>", "b");
    EXPECT_EQ(Pass3("<A>"), "[b]");
    // D before C: C's text naming D keeps the name.
    SetVariableText("<D>", "d");
    // <D> has had its turn by the time <C> inserts the name, and the pass doesn't go back.
    SetVariableText("<C>", "[<D>]");
    EXPECT_EQ(Pass3("<C>"), "[<D>]");
    // The limit bounds the records considered.
    ByteString s("<A><B>");
    // A limit of 1 covers index 0 alone: <A> is replaced, while both the inserted and the original
    // <B> stay.
    ExpandVariables(s, 1);
    EXPECT_EQ(Str(s), "[<B>]<B>");
}

TEST_F(VariablesTest, Pass1OrderAndSetupDir) {
    // With an empty SourceFolder the name stays in the text instead of being replaced by nothing.
    EXPECT_EQ(Expand(ExpandFolderPlaceholders, "<SetupDir>\\a"), "<SetupDir>\\a");
    g_Setup.SourceFolder.Assign("D:\\src");
    EXPECT_EQ(Expand(ExpandFolderPlaceholders, "<SetupDir>\\a"), "D:\\src\\a");
    // A folder value holding a later pass-1 name is substituted again, an
    // earlier one is not.
    g_Setup.ProgramFilesDir.Assign("<WindowsDir>\\PF");
    g_Setup.WindowsDir.Assign("<ProgramFiles>");
    // <ProgramFiles> is handled first and gives "<WindowsDir>\PF|<WindowsDir>". Then both
    // <WindowsDir> names become "<ProgramFiles>", whose turn is over, so it stays.
    EXPECT_EQ(Expand(ExpandFolderPlaceholders, "<ProgramFiles>|<WindowsDir>"),
              "<ProgramFiles>\\PF|<ProgramFiles>");
    EXPECT_EQ(Expand(ExpandFolderPlaceholders, "<ShortProgramFiles>|<SystemDrive>"),
              "C:\\PROGRA~1|C:");
}

TEST_F(VariablesTest, Pass2Values) {
    g_Setup.InstallDir.Assign("C:\\App\\\\");  // one trailing backslash is removed
    // <ShortInstallDir> comes out empty here and <ResourceDir> takes the TempFolder value.
    EXPECT_EQ(Expand(ExpandInstallerPlaceholders,
                     "<InstallDir>|<ShortInstallDir>|<UserName>|<UserCompany>|<ResourceDir>"),
              "C:\\App\\||Ann|Acme|C:\\Temp\\zi");
}

// The uninstaller name is itself a template. Its first use expands it with folder names and table
// variables alike and writes the result back to g_Setup, while its own name inside it is left as
// it is, which ends the recursion.
TEST_F(VariablesTest, UninstallerTemplateExpandsOnceAndStops) {
    SetVariableText("<Sub>", "U");
    g_Setup.UninstallerName.Assign("<WindowsDir>\\<Sub>\\<UninstallerName>.exe");
    EXPECT_EQ(Expand(ExpandInstallerPlaceholders, "run <UninstallerName>"),
              "run C:\\WINDOWS\\U\\<UninstallerName>.exe");
    EXPECT_EQ(Str(g_Setup.UninstallerName), "C:\\WINDOWS\\U\\<UninstallerName>.exe");
}

TEST_F(VariablesTest, DialogOrderDiffersFromStandard) {
    // A table value holding a folder name: the standard order (1,2,3) leaves
    // it, the dialog order (3,2,1) expands it.
    SetVariableText("<V>", "<WindowsDir>");
    // Passes 1 and 2 find nothing in "<V>", and pass 3 brings in <WindowsDir> after the folder
    // pass has run.
    EXPECT_EQ(Expand(ExpandStandard, "<V>"), "<WindowsDir>");
    ByteString s("<V>");
    // In reverse order the folder pass comes last and sees the name that the table value brought
    // in.
    ExpandVariables(s);
    ExpandInstallerPlaceholders(s);
    ExpandFolderPlaceholders(s);
    EXPECT_EQ(Str(s), "C:\\WINDOWS");
}

// ---------------------------------------------------------------- sourced

namespace {
// A sourced record appended as the table-of-contents reader would.
Variable* AddSourced(const char* name, int32_t source, uint32_t kind, const char* def) {
    // The fields must be filled before PrepareVariableRecord, which looks at the source and
    // expands the default text.
    Variable* v = new Variable();
    v->name.Assign(name);
    v->source = source;
    v->kind = kind;
    v->defaultText.Assign(def);
    PrepareVariableRecord(v);
    // Index -1 appends. From here the table holds the record, and the fixture's reset deletes it.
    g_Setup.Variables.Insert(v, -1);
    return v;
}
}  // namespace

TEST_F(VariablesTest, SelfReferenceYieldsCurrentTextAndEnds) {
    // The host has no INI files: the default applies, after its own
    // expansion, in which the record names itself.
    Variable* v = AddSourced("<S>", kSourceIniFile, kKindText, "x<S>y");
    SetVariableText("<S>", "pre");  // set before first use: the source stays pending
    EXPECT_EQ(v->source, kSourceIniFile);
    // While the record is being evaluated, its own name yields the text it holds at that moment:
    // "x" + "pre" + "y".
    EXPECT_STREQ(GetVariableText("<S>"), "xprey");
    EXPECT_EQ(v->source, kSourceConstant);
    SetVariableText("<S>", "later");
    EXPECT_STREQ(GetVariableText("<S>"), "later");  // read once only
}

TEST_F(VariablesTest, MutualReferenceEnds) {
    AddSourced("<A>", kSourceIniFile, kKindText, "a(<B>)");
    AddSourced("<B>", kSourceIniFile, kKindText, "b(<A>)");
    // Reading <A> evaluates <B> on the way. <B> meets <A> while that is unfinished and its text
    // still empty, so it becomes "b()" and <A> becomes "a(b())". <B> keeps that result as it is
    // then a constant.
    EXPECT_STREQ(GetVariableText("<A>"), "a(b())");
    EXPECT_STREQ(GetVariableText("<B>"), "b()");
}

TEST_F(VariablesTest, NumberDefaultAndConversion) {
    // The default " 31x" is parsed to 31, and for the number kind the text is rewritten from that
    // number, which drops the space and the x.
    AddSourced("<N>", kSourceRegistry, kKindNumber, " 31x");
    EXPECT_EQ(GetVariableNumber("<N>"), 31);
    EXPECT_STREQ(GetVariableText("<N>"), "31");
    AddSourced("<E>", kSourceRegistry, kKindNumber, "");
    // With this flag the number tells whether the source exists. The flag can still be set here
    // because evaluation waits for the first read.
    At(1)->sourceFlags = kVarTestExists;
    EXPECT_EQ(GetVariableNumber("<E>"), 0);
}

TEST_F(VariablesTest, NoBracketMeansNoEvaluation) {
    // The source field serves as a probe: it turns to constant once the record has been evaluated.
    Variable* v = AddSourced("<S>", kSourceIniFile, kKindText, "d");
    EXPECT_EQ(Pass3("S without brackets"), "S without brackets");
    EXPECT_EQ(v->source, kSourceIniFile);
    EXPECT_EQ(Pass3("[<S>]"), "[d]");
    EXPECT_EQ(v->source, kSourceConstant);
}

TEST_F(VariablesTest, SourceStringsGetPassesBeforeTheRead) {
    g_Setup.WindowsDir.Assign("C:\\W");
    SetVariableText("<Early>", "e");
    Variable* v = AddSourced("<S>", kSourceFileSearch, kKindText, "none");
    // These strings are set after AddSourced, so preparation hasn't expanded them; whatever is
    // replaced below happens during evaluation.
    v->sourceFile.Assign("<UserName>.<Early>");
    v->sourceLocation.Assign("<InstallDir><\\0><WindowsDir>");
    v->sourceFlags = kVarListedFoldersOnly;
    g_Setup.Silent = 1;
    // <Early> took index 0, so the sourced record is at 1.
    EvaluateVariable(1);
    // The fixture's reset doesn't touch Silent, so the test has to restore it itself.
    g_Setup.Silent = 0;
    EXPECT_EQ(Str(v->sourceFile), "Ann.e");
    // The <\0> escape becomes a zero byte that separates the folders, and another one closes the
    // list: 6 + 1 + 4 + 1 = 12 bytes. The length is passed because the literal would otherwise end
    // at its first zero.
    EXPECT_EQ(Str(v->sourceLocation), std::string("C:\\App\0C:\\W\0", 12));
    EXPECT_EQ(Str(v->text), "none");
    EXPECT_EQ(v->number, 0);  // kind Text: ParseDecimal("none")
}

// The bytes are taken as a binary value and not as digits: '1' is 49 and '2' is 50, so 49 + 50 *
// 256 = 12849. Missing bytes count as zero and a fifth byte is ignored.
TEST(RegistryData, FirstFourBytesLittleEndian) {
    EXPECT_EQ(RegistryDataNumber(ByteString::FromBytes("12\0", 3)), 12849);
    EXPECT_EQ(RegistryDataNumber(ByteString::FromBytes("\x07\0\0\0", 4)), 7);
    EXPECT_EQ(RegistryDataNumber(ByteString::FromBytes("\xff\xff\xff\xff\x01", 5)), -1);
    EXPECT_EQ(RegistryDataNumber(ByteString()), 0);
}

// The record is changed in place and keeps its index, so the order in which pass 3 replaces names
// stays the same. Its source is dropped, so a later read returns the control's value and not the
// default.
TEST_F(VariablesTest, ControlValueTakesTheRecordsPlace) {
    SetVariableText("<First>", "1");
    Variable* v = AddSourced("<Ctl>", kSourceIniFile, kKindText, "d");
    v->sourceFile.Assign("x.ini");
    SetVariableText("<Last>", "z");
    StoreControlVariable("<Ctl>", "12 items");
    ASSERT_EQ(FindVariable("<Ctl>"), 1);
    EXPECT_EQ(At(1), v);
    EXPECT_EQ(v->kind, kKindNumber);
    EXPECT_EQ(v->source, kSourceConstant);
    EXPECT_EQ(v->sourceFile.Length, 0u);
    EXPECT_EQ(GetVariableNumber("<Ctl>"), 12);
    // The text keeps the whole input although the kind is now number, whose value is just the
    // leading 12.
    EXPECT_STREQ(GetVariableText("<Ctl>"), "12 items");
    // An unknown name is appended behind the three existing records.
    StoreControlVariable("<New>", "3");
    EXPECT_EQ(FindVariable("<New>"), 3);
}

// The escapes are case-sensitive. <\0> is left alone here, although the location string of a file
// search does turn it into a zero byte.
TEST(Escapes, OrderAndCase) {
    ByteString s("a<\\t>b<\\r><\\n>c<\\N><\\0>");
    ReplaceControlEscapes(s);
    EXPECT_EQ(std::string((const char*)s.Data, s.Length), "a\tb\r\nc<\\N><\\0>");
    ByteString n("x<\\n><\\t>");
    // The narrower function replaces just the newline escape and leaves the tab escape as text.
    ReplaceNewlineEscape(n);
    EXPECT_EQ(std::string((const char*)n.Data, n.Length), "x\n<\\t>");
}
