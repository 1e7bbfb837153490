// The wizard driver's portable decisions (wizard/wizard_driver.h).
#include "wizard/wizard_driver.h"

#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "wizard/page_sequence.h"

const char* const kExitQuestionFallback = "Do your really want to exit setup?";

static const int kMsgExitQuestion = 10;

int32_t QuitCodeFor(bool success) { return success ? kQuitSuccess : kQuitFailure; }

bool QuitCodeIsSuccess(int32_t code) { return code == kQuitSuccess; }

const char* ExitQuestionText() { return g_Setup.Message(kMsgExitQuestion, kExitQuestionFallback); }

const char* ExitQuestionCaption() {
    SetupState& s = g_Setup;
    return s.WizardTitle.Length ? s.WizardTitle.CStr() : s.WindowTitle.CStr();
}

PageClass PageClassFor(uint32_t type) {
    // The types with a class of their own; every other type is a custom page.
    static const struct {
        uint32_t type;
        PageClass pageClass;
    } kClasses[] = {
        {1, kPageClassLanguage},     {2, kPageClassWelcome},      {3, kPageClassLicense},
        {4, kPageClassReadme},       {5, kPageClassSystemInfo},   {6, kPageClassUserInfo},     {7, kPageClassDestination},
        {8, kPageClassProgramGroup}, {11, kPageClassSummary},     {kPageFinish, kPageClassFinish},
        {kPageProgress, kPageClassProgress},
        {kPageInstallType, kPageClassInstallType},
        {kPageComponents, kPageClassComponents},
    };
    for (const auto& c : kClasses)
        if (c.type == type) return c.pageClass;
    return kPageClassCustom;
}

MainWindowLayout ComputeMainWindowLayout(uint32_t options, bool launcher, const LayoutRect& workArea,
                                         int32_t screenWidth, int32_t screenHeight) {
    MainWindowLayout l;
    if (!(options & kBgEnabled) || launcher) return l;  // a popup of no size, nothing drawn
    l.Rect = workArea;
    l.DrawsBackground = true;
    bool fullScreen = (options & kBgFullScreen) != 0;
    if (options & kBgWindowed) {
        l.Style = fullScreen ? kMainStyleWindowedFullScreen : kMainStyleWindowed;
        l.BackgroundIsClientArea = true;
    } else {
        l.Style = kMainStylePopup;
        if (fullScreen) {
            l.Rect.Left = 0;
            l.Rect.Top = 0;
            l.Rect.Right = screenWidth;
            l.Rect.Bottom = screenHeight;
        }
    }
    return l;
}

CancelEnd CancelEndFor(CancelSource source, bool installCompleted, bool progressPageAhead) {
    if (source == kCancelCustomPage) return progressPageAhead ? kCancelAborts : kCancelEndsWizard;
    // The main window and the standard pages: while nothing is installed, or while the run goes on,
    // a close aborts and rolls back; after the run it keeps the installation.
    return installCompleted ? kCancelEndsWizard : kCancelAborts;
}
