// The wizard driver's portable decisions: the quit code, the exit
// question's text and caption, the page class of each type, the main
// window's style and rectangle, and how a confirmed cancel ends the setup.
#include <gtest/gtest.h>

#include "foundation/state/setup_state.h"
#include "wizard/wizard_driver.h"

namespace {

TEST(WizardDriver, OnlyCodeOneIsSuccess) {
    EXPECT_EQ(QuitCodeFor(true), 1);
    EXPECT_EQ(QuitCodeFor(false), 0);
    EXPECT_TRUE(QuitCodeIsSuccess(QuitCodeFor(true)));
    EXPECT_FALSE(QuitCodeIsSuccess(QuitCodeFor(false)));
    // These lie on both sides of 1, so a looser check such as non-zero or greater than zero would
    // wrongly take 2 and 0x7FFFFFFF for success.
    for (int32_t other : {-1, 2, 0x7FFFFFFF}) EXPECT_FALSE(QuitCodeIsSuccess(other)) << other;
}

// Guards the three texts of the global g_Setup that these tests overwrite: the constructor takes
// their current values and the destructor assigns them back when the test's scope ends. Declare it
// before the first change, or the changed text is what gets restored.
struct SavedTexts {
    ByteString message10, wizardTitle, windowTitle;
    SavedTexts()
        : message10(g_Setup.MessageTable[10]), wizardTitle(g_Setup.WizardTitle), windowTitle(g_Setup.WindowTitle) {}
    ~SavedTexts() {
        g_Setup.MessageTable[10] = message10;
        g_Setup.WizardTitle = wizardTitle;
        g_Setup.WindowTitle = windowTitle;
    }
};

// An empty table entry selects the built-in question. The comparison is exact, so a change to the
// built-in wording in the program has to be made here as well.
TEST(WizardDriver, ExitQuestionFromMessageTenElseBuiltIn) {
    SavedTexts saved;
    struct {
        const char* message10;
        const char* expected;
    } const rows[] = {
        {"", "Do your really want to exit setup?"},
        {"Quit the setup now?", "Quit the setup now?"},
    };
    for (const auto& r : rows) {
        g_Setup.MessageTable[10].Assign(r.message10);
        EXPECT_STREQ(ExitQuestionText(), r.expected) << r.message10;
    }
}

// The wizard title wins when both titles are set, as the first row shows. With both empty the
// caption must be an empty string and not a null pointer, because EXPECT_STREQ tells the two
// apart.
TEST(WizardDriver, ExitCaptionIsWizardTitleElseWindowTitle) {
    SavedTexts saved;
    struct {
        const char* wizardTitle;
        const char* windowTitle;
        const char* expected;
    } const rows[] = {
        {"Setup of Zed", "Zed", "Setup of Zed"},
        {"", "Zed", "Zed"},
        {"", "", ""},
    };
    for (const auto& r : rows) {
        g_Setup.WizardTitle.Assign(r.wizardTitle);
        g_Setup.WindowTitle.Assign(r.windowTitle);
        EXPECT_STREQ(ExitQuestionCaption(), r.expected) << r.wizardTitle << "/" << r.windowTitle;
    }
}

TEST(WizardDriver, PageClassByType) {
    // 0, 14 (the uninstaller's template) and everything above are custom.
    const PageClass want[] = {kPageClassCustom,      kPageClassLanguage,     kPageClassWelcome,
                              kPageClassLicense,     kPageClassReadme,       kPageClassSystemInfo,
                              kPageClassUserInfo,    kPageClassDestination,  kPageClassProgramGroup,
                              kPageClassInstallType, kPageClassComponents,   kPageClassSummary,
                              kPageClassFinish,      kPageClassProgress};
    // The table covers types 0 to 13, so the bound of 14 also keeps the index inside it. Types 14
    // to 40 must fall through to the custom class.
    for (uint32_t type = 0; type <= 40; type++)
        EXPECT_EQ(PageClassFor(type), type < 14 ? want[type] : kPageClassCustom) << type;
    // Read as a signed number this value is -1, which would pass a signed "less than 14" check.
    EXPECT_EQ(PageClassFor(0xFFFFFFFFu), kPageClassCustom);
}

TEST(WizardDriver, MainWindowLayoutByBackgroundOptions) {
    // On the 1024 x 768 screen passed below, this work area leaves 30 rows free at the top and 30
    // at the bottom. A rectangle from 30 to 738 therefore came from the work area, one from 0 to
    // 768 from the screen.
    LayoutRect work;
    work.Left = 0;
    work.Top = 30;
    work.Right = 1024;
    work.Bottom = 738;
    // By the rows' names, option bit 0x2 turns the background on, 0x1 asks for full screen and
    // 0x10 for a window. Without 0x2 the other two change nothing, and the launcher gets the same
    // empty popup even with 0x2. With 0x13 the window keeps the work area, so windowed beats full
    // screen for the rectangle and full screen shows only in the style.
    struct {
        const char* name;
        uint32_t options;
        bool launcher;
        uint32_t style;
        int32_t left, top, right, bottom;
        bool draws, client;
    } const rows[] = {
        {"background off", 0x0, false, 0x80000000u, 0, 0, 0, 0, false, false},
        {"off, windowed and full screen asked", 0x11, false, 0x80000000u, 0, 0, 0, 0, false, false},
        {"on, launcher", 0x2, true, 0x80000000u, 0, 0, 0, 0, false, false},
        {"on: popup over the work area", 0x2, false, 0x80000000u, 0, 30, 1024, 738, true, false},
        {"on, full screen: the whole screen", 0x3, false, 0x80000000u, 0, 0, 1024, 768, true, false},
        {"on, windowed", 0x12, false, 0x01CF0000u, 0, 30, 1024, 738, true, true},
        {"on, windowed and full screen", 0x13, false, 0x81CA0000u, 0, 30, 1024, 738, true, true},
    };
    for (const auto& r : rows) {
        MainWindowLayout l = ComputeMainWindowLayout(r.options, r.launcher, work, 1024, 768);
        EXPECT_EQ(l.Style, r.style) << r.name;
        EXPECT_EQ(l.Rect.Left, r.left) << r.name;
        EXPECT_EQ(l.Rect.Top, r.top) << r.name;
        EXPECT_EQ(l.Rect.Right, r.right) << r.name;
        EXPECT_EQ(l.Rect.Bottom, r.bottom) << r.name;
        EXPECT_EQ(l.DrawsBackground, r.draws) << r.name;
        EXPECT_EQ(l.BackgroundIsClientArea, r.client) << r.name;
    }
}

// A completed installation ends the wizard from each source. Before completion a cancel aborts,
// except on a custom page with no progress page ahead, which also just ends the wizard. The ahead
// flag thus changes the result for custom pages only; no row sets completed and ahead together.
TEST(WizardDriver, ConfirmedCancelEnds) {
    struct {
        CancelSource source;
        bool completed, ahead;
        CancelEnd expected;
        const char* why;
    } const rows[] = {
        {kCancelCustomPage, false, true, kCancelAborts, "custom page before the progress page"},
        {kCancelCustomPage, true, false, kCancelEndsWizard, "custom page after the installation"},
        {kCancelCustomPage, false, false, kCancelEndsWizard, "custom page, no progress page ahead"},
        {kCancelMainWindow, false, true, kCancelAborts, "main window before the installation"},
        {kCancelMainWindow, false, false, kCancelAborts, "main window while the run goes on"},
        {kCancelMainWindow, true, false, kCancelEndsWizard, "main window after the installation"},
        {kCancelStandardPage, false, true, kCancelAborts, "standard page before the installation"},
        {kCancelStandardPage, false, false, kCancelAborts, "standard page, no progress page ahead, nothing installed"},
        {kCancelStandardPage, true, false, kCancelEndsWizard, "standard page after the installation keeps it"},
    };
    for (const auto& r : rows) EXPECT_EQ(CancelEndFor(r.source, r.completed, r.ahead), r.expected) << r.why;
}

}  // namespace
