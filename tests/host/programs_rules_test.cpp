// The portable rules of the finish programs, pending replacements and
// registrations.
#include <gtest/gtest.h>

#include <string>

#include "engine/phases/programs.h"
#include "engine/phases/registrations.h"

namespace {
std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }
}  // namespace

// Quoted text gives the part between the quotes as program and stays unchanged as command line.
// Unquoted text is taken whole, so "/x" becomes part of the program, and is then put in quotes.
// Without a closing quote the program runs to the end and the command line stays as given.
TEST(ParseLaunchCommand, QuotedUnquotedAndShortPaths) {
    struct Case {
        const char* text;
        const char* program;
        const char* folder;
        const char* command;
    } cases[] = {
        {"\"C:\\Program Files\\App\\app.exe\" /x", "C:\\Program Files\\App\\app.exe", "C:\\Program Files\\App",
         "\"C:\\Program Files\\App\\app.exe\" /x"},
        {"C:\\App\\app.exe /x", "C:\\App\\app.exe /x", "C:\\App", "\"C:\\App\\app.exe /x\""},
        {"C:\\app.exe", "C:\\app.exe", "C:\\", "\"C:\\app.exe\""},  // the root, not "C:"
        {"\\\\srv\\share\\a.exe", "\\\\srv\\share\\a.exe", "\\\\srv\\share", "\"\\\\srv\\share\\a.exe\""},
        {"\\a.exe", "\\a.exe", "", "\"\\a.exe\""},
        {"app.exe", "app.exe", "", "\"app.exe\""},
        {"\"C:\\No Close\\x.exe", "C:\\No Close\\x.exe", "C:\\No Close", "\"C:\\No Close\\x.exe"},
        {"", "", "", "\"\""},
    };
    for (const Case& c : cases) {
        LaunchCommand out;
        // Rows that expect an empty folder pass only if the parser clears what an earlier use left
        // in the output.
        out.workingFolder.Assign("stale");
        ParseLaunchCommand(ByteString(c.text), out);
        EXPECT_EQ(S(out.programFile), c.program) << c.text;
        EXPECT_EQ(S(out.workingFolder), c.folder) << c.text;
        EXPECT_EQ(S(out.commandLine), c.command) << c.text;
    }
}

TEST(SplitPendingPairs, PairsInOrderAndAnUnpairedTargetDropped) {
    // Built piece by piece because a single literal converted to a string would end at its first
    // NUL. Five paths make two pairs, and the fifth has no partner.
    std::string raw = std::string("C:\\a.dll") + '\0' + "C:\\t1.tmp" + '\0' + "C:\\b.dll" + '\0' + "C:\\t2.tmp" +
                      '\0' + "C:\\lone.dll" + '\0';
    PtrArray paths;
    SplitPendingPairs(ByteString::FromBytes(raw.data(), (uint32_t)raw.size()), paths);
    // The loop below indexes four entries, so a wrong count must end the test here.
    ASSERT_EQ(paths.Count, 4);
    const char* want[] = {"C:\\a.dll", "C:\\t1.tmp", "C:\\b.dll", "C:\\t2.tmp"};
    for (int i = 0; i < 4; i++) EXPECT_EQ(S(*(ByteString*)paths.At(i)), want[i]);
    // The array holds pointers to ByteStrings, and the caller has to delete them.
    for (int i = 0; i < paths.Count; i++) delete (ByteString*)paths.At(i);
}

// Letter case does not matter. "tlb" is too short to hold the dot, and the last four characters of
// "C:\x.tlbx" are "tlbx", so both fall to the in-process kind.
TEST(Registrations, KindByTheLastFourCharacters) {
    struct Case {
        const char* path;
        int32_t kind;
    } cases[] = {{"C:\\x\\a.tlb", kRegisterTypeLibrary}, {"C:\\x\\A.OLB", kRegisterTypeLibrary},
                 {"C:\\x\\s.Exe", kRegisterLocalServer}, {"C:\\x\\c.ocx", kRegisterInProcess},
                 {"C:\\x\\d.dll", kRegisterInProcess},   {"tlb", kRegisterInProcess},
                 {"C:\\x.tlbx", kRegisterInProcess}};
    for (const Case& c : cases) EXPECT_EQ(RegistrationKind(ByteString(c.path)), c.kind) << c.path;
}

TEST(Registrations, FailureTextAndFontDestinations) {
    ByteString out;
    // The message holds the four characters <\n> as text, which turn into a line break. Another
    // break separates the message from the paths, and the break between the paths stays.
    ComposeRegistrationFailure("Could not<\\n>register:", ByteString("C:\\a.dll\nC:\\b.tlb"), out);
    EXPECT_EQ(S(out), "Could not\nregister:\nC:\\a.dll\nC:\\b.tlb");
    EXPECT_TRUE(IsFontDestination(ByteString("C:\\Windows\\Fonts\\x.ttf")));
    // The four characters of the extension are enough by themselves, in either case; without the
    // dot they do not match.
    EXPECT_TRUE(IsFontDestination(ByteString(".TTF")));
    EXPECT_FALSE(IsFontDestination(ByteString("TTF")));
    EXPECT_FALSE(IsFontDestination(ByteString("C:\\f.otf")));
    EXPECT_FALSE(IsFontDestination(ByteString("C:\\fonts\\")));
}
