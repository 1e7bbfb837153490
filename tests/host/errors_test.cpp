// The message box's silent answers and title rule, the command-line switches
// and the exit-code convention.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "foundation/errors.h"
#include "foundation/errors_host.h"
#include "foundation/state/setup_state.h"

namespace {

// Checks the message, command-line and exit-code functions by their results and by what reaches a
// hook. While an ErrorsTest runs, Record takes the place of the message box and appends what it is
// given to g_Boxes, so a test can compare the returned answer as well as the text, title and
// style. The functions under test take their settings from the global g_Setup, which has to be set
// before the call. Calls that end the process run inside EXPECT_EXIT, in a child process, so the
// test program itself goes on.
struct Box {
    std::string text, title;
    uint32_t style;
};
std::vector<Box> g_Boxes;
// The strings are copied, so an entry outlives the caller's buffers. Neither pointer may be null,
// because a std::string is built from it.
void Record(const char* text, const char* title, uint32_t style) { g_Boxes.push_back({text, title, style}); }

// g_Setup and the hook outlive a single test, so they are reset at both ends: SetUp drops what an
// earlier test left behind, and TearDown keeps this test's values away from the next one.
class ErrorsTest : public ::testing::Test {
  protected:
    MessageHook old = nullptr;
    void SetUp() override {
        g_Boxes.clear();
        old = SetMessageHook(Record);
        g_Setup.Silent = 0;
        g_Setup.RevertExitCode = 0;
        g_Setup.WizardTitle.Clear();
        g_Setup.WindowTitle.Clear();
    }
    void TearDown() override {
        SetMessageHook(old);
        g_Setup.Silent = 0;
        g_Setup.RevertExitCode = 0;
        g_Setup.WizardTitle.Clear();
        g_Setup.WindowTitle.Clear();
    }
};

TEST_F(ErrorsTest, SilentModeAnswersAsAUserWhoGoesOn) {
    struct Case {
        uint32_t style;
        int32_t answer;
    } cases[] = {
        {kMbOk, kIdOk},
        {kMbOkCancel, kIdOk},
        {kMbAbortRetryIgnore, kIdIgnore},
        {kMbYesNoCancel, kIdYes},
        {kMbYesNo, kIdYes},
        {kMbRetryCancel, kIdCancel},
        {6, kIdYes},  // cancel/try again/continue
        {7, kIdYes},
        {0xF, kIdYes},
        // Only the low 4 bits choose the group: icons and flags do not matter.
        {kMbYesNo | kMbIconQuestion, kIdYes},
        {kMbRetryCancel | kMbIconExclamation, kIdCancel},
        {kMbAbortRetryIgnore | kMbIconHand | 0x1000, kIdIgnore},
        {kMbIconInformation, kIdOk},
    };
    g_Setup.Silent = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        EXPECT_EQ(SilentAnswer(c.style), c.answer);
        // With Silent set, ShowMessage must give the same answer as SilentAnswer and must not
        // reach the hook; g_Boxes is checked for that after the loop.
        EXPECT_EQ(ShowMessage(nullptr, "question", nullptr, c.style), c.answer);
    }
    EXPECT_EQ(ShowError(nullptr, "stop", nullptr), kIdOk);
    // The streamed text is evaluated only when the expectation fails, so g_Boxes[0] is not read
    // from an empty vector.
    EXPECT_TRUE(g_Boxes.empty()) << "a silent setup showed a box: " << g_Boxes[0].text;
}

TEST_F(ErrorsTest, TitleRule) {
    struct Case {
        const char* given;
        const char* wizard;
        const char* window;
        const char* want;
    } cases[] = {
        {nullptr, "", "", "Zelvan Installer"},
        {"", "", "", "Zelvan Installer"},
        {nullptr, "", "Product Setup", "Product Setup"},
        {nullptr, "Wizard", "Product Setup", "Wizard"},
        {"", "Wizard", "Product Setup", "Wizard"},
        {"Given", "Wizard", "Product Setup", "Given"},
        {"Given", "", "", "Given"},
    };
    // The first non-empty text wins, in the order given, wizard, window, built-in name. An empty
    // string counts as missing just like null: given "" with wizard "Wizard" yields "Wizard".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("given '") + (c.given ? c.given : "(null)") + "', wizard '" + c.wizard +
                     "', window '" + c.window + "'");
        g_Setup.WizardTitle.Assign(c.wizard);
        g_Setup.WindowTitle.Assign(c.window);
        EXPECT_STREQ(MessageTitle(c.given), c.want);
        g_Boxes.clear();
        // Silent is 0 here, so the box goes to Record. Record returns nothing, so the expected
        // kIdYes cannot come from the hook.
        EXPECT_EQ(ShowMessage(nullptr, "text", c.given, kMbYesNo), kIdYes);
        ASSERT_EQ(g_Boxes.size(), 1u);
        EXPECT_EQ(g_Boxes[0].title, c.want);
        EXPECT_EQ(g_Boxes[0].text, "text");
        EXPECT_EQ(g_Boxes[0].style, kMbYesNo);
    }
}

TEST_F(ErrorsTest, ShowErrorIsAStopBoxAndNamesMissingMemory) {
    // A null text is reported as lack of memory, and the null title falls through to the built-in
    // name because SetUp cleared both titles.
    ShowError(nullptr, nullptr, nullptr);
    ShowError(nullptr, "Disk full", "Title");
    ASSERT_EQ(g_Boxes.size(), 2u);
    EXPECT_EQ(g_Boxes[0].text, "Out of memory");
    EXPECT_EQ(g_Boxes[0].title, "Zelvan Installer");
    EXPECT_EQ(g_Boxes[0].style, kMbIconHand);
    EXPECT_EQ(g_Boxes[1].text, "Disk full");
    EXPECT_EQ(g_Boxes[1].title, "Title");
    EXPECT_EQ(g_Boxes[1].style, kMbIconHand);
}

TEST_F(ErrorsTest, FatalErrorTextFallsBackToMessageEleven) {
    EXPECT_STREQ(FatalErrorText("boom"), "boom");
    // The fixture does not reset MessageTable, so this test clears entry 11 itself, here and again
    // at its end.
    g_Setup.MessageTable[11].Clear();
    EXPECT_STREQ(FatalErrorText(nullptr), "");  // before a language set is loaded
    g_Setup.MessageTable[11].Assign("Not enough memory.");
    EXPECT_STREQ(FatalErrorText(nullptr), "Not enough memory.");
    g_Setup.MessageTable[11].Clear();
}

TEST(CommandLine, SwitchesAreSubstringsOfTheUpperCasedLine) {
    struct Case {
        const char* line;
        bool silent, revert;
    } cases[] = {
        {"\"C:\\setup.exe\"", false, false},
        {"setup.exe /silent", true, false},
        {"setup.exe /SILENT", true, false},
        {"setup.exe /SiLeNt", true, false},
        {"setup.exe /SilentX", true, false},
        {"setup.exe /REVERT", false, true},
        {"setup.exe /revert", false, true},
        {"setup.exe /Silent /Revert", true, true},
        {"setup.exe /revert/silent", true, true},
        {"\"C:\\dir /silent\\setup.exe\"", true, false},  // the program path counts too
        {"setup.exe -silent /rever", false, false},
        {"setup.exe / SILENT", false, false},
        {"", false, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(null)");
        // A switch needs no separator before or after it: "/SilentX" and "/revert/silent" match,
        // while "/ SILENT" fails because the space breaks the substring. A null line sets neither
        // switch.
        CommandLineSwitches s = ParseSwitches(c.line);
        EXPECT_EQ(s.Silent, c.silent);
        EXPECT_EQ(s.Revert, c.revert);
    }
}

TEST_F(ErrorsTest, ExitCodeConvention) {
    g_Setup.RevertExitCode = 0;
    // Success is 1 and failure 0 by default, the reverse of the usual process convention;
    // RevertExitCode swaps the two.
    EXPECT_EQ(ExitCodeFor(true), 1u);
    EXPECT_EQ(ExitCodeFor(false), 0u);
    g_Setup.RevertExitCode = 1;
    EXPECT_EQ(ExitCodeFor(true), 0u);
    EXPECT_EQ(ExitCodeFor(false), 1u);
}

TEST_F(ErrorsTest, ExitSetupEndsWithTheFailureCode) {
    EXPECT_EXIT(ExitSetup(1), ::testing::ExitedWithCode(0), "");
    g_Setup.RevertExitCode = 1;
    EXPECT_EXIT(ExitSetup(1), ::testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {
// The exit hook sees every end through ExitSetup, with its exit code, before
// the process ends (test programs fail a test on it; tools turn it into
// their own failure code).
void PrintExitCode(uint32_t code) { std::fprintf(stderr, "exit hook %u\n", (unsigned)code); }

// This test does not use the fixture, so each child that checks g_Setup's effect sets
// RevertExitCode itself. The hooks are installed in the children too and do not stay behind in the
// test program.
TEST(ExitHookTest, SeesTheExitCodeBeforeTheProcessEnds) {
    EXPECT_EXIT(
        {
            SetExitHook(PrintExitCode);
            g_Setup.RevertExitCode = 0;
            ExitSetup(1);
        },
        ::testing::ExitedWithCode(0), "exit hook 0");
    // The pattern also fixes the order: FatalError prints its text first, and the hook runs after
    // it.
    EXPECT_EXIT(
        {
            SetExitHook(PrintExitCode);
            g_Setup.RevertExitCode = 1;
            FatalError("boom");
        },
        ::testing::ExitedWithCode(1), "fatal: boom\nexit hook 1");
    // A hook may end the process itself, with its own code.
    EXPECT_EXIT(
        {
            SetExitHook([](uint32_t) { std::_Exit(9); });
            ExitSetup(1);
        },
        ::testing::ExitedWithCode(9), "");
}
}  // namespace
