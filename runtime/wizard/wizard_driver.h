// The wizard driver's decisions that need no window: the quit code of the
// wizard's end, the text and caption of the exit question, which page class
// a page type gets, the main window's style and rectangle, and how a cancel
// or a close of the main window ends the setup.
//
// Portable (tested on the host); the window side is main_window_win.cpp,
// wizard_win.cpp and pages/.
#pragma once

#include <cstdint>

#include "wizard/template_layout.h"

// The quit message's code: the message loop returns it and start-up turns
// it into the setup's result. Only kQuitSuccess is a success.
enum : int32_t { kQuitFailure = 0, kQuitSuccess = 1 };
int32_t QuitCodeFor(bool success);
bool QuitCodeIsSuccess(int32_t code);

// The exit question: message 10 of the language set when it is not empty,
// else the built-in text; the caption is WizardTitle when not empty, else
// WindowTitle.
extern const char* const kExitQuestionFallback;
const char* ExitQuestionText();
const char* ExitQuestionCaption();

// The page classes the driver builds: the standard pages and the progress
// page by their type; every other type (and the system-information,
// installation-type and components pages, which have no class yet) is
// served by the custom page class.
enum PageClass : int32_t {
    kPageClassCustom = 0,
    kPageClassProgress = 1,
    kPageClassLanguage = 2,
    kPageClassWelcome = 3,
    kPageClassLicense = 4,
    kPageClassReadme = 5,
    kPageClassUserInfo = 6,
    kPageClassDestination = 7,
    kPageClassProgramGroup = 8,
    kPageClassSummary = 9,
    kPageClassFinish = 10,
    kPageClassInstallType = 11,
    kPageClassComponents = 12,
    kPageClassSystemInfo = 13,
    kPageClassCount = 14,
};
PageClass PageClassFor(uint32_t type);

// Window styles of the main window.
static const uint32_t kMainStyleWindowed = 0x01CF0000u;            // WS_OVERLAPPEDWINDOW | WS_MAXIMIZE
static const uint32_t kMainStyleWindowedFullScreen = 0x81CA0000u;  // WS_POPUP | WS_MAXIMIZE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
static const uint32_t kMainStylePopup = 0x80000000u;               // WS_POPUP

// The main window's style and rectangle (left, top, right, bottom) from the
// background options (kBgFullScreen, kBgEnabled, kBgWindowed of
// format/toc_bits.h), given the work area and the screen size; whether the
// background is drawn, and whether the background takes the window's client
// rectangle once the window exists (windowed).
struct MainWindowLayout {
    uint32_t Style = kMainStylePopup;
    LayoutRect Rect;  // also the background rectangle (until a windowed window gives its client area)
    bool DrawsBackground = false;
    bool BackgroundIsClientArea = false;
};
MainWindowLayout ComputeMainWindowLayout(uint32_t backgroundOptions, bool launcher, const LayoutRect& workArea,
                                         int32_t screenWidth, int32_t screenHeight);

// How a confirmed cancel ends the setup.
enum CancelSource : int32_t {
    kCancelMainWindow = 0,  // the main window was closed
    kCancelCustomPage = 1,  // Cancel on a custom page
    kCancelStandardPage = 2,  // Cancel on a standard page: as the main window's close
};
enum CancelEnd : int32_t {
    kCancelAborts = 0,      // ExitSetup: roll back what was recorded, failure
    kCancelEndsWizard = 1,  // the wizard's end: success exactly when the installation completed, nothing undone
};
// A custom page with no progress page ahead ends the wizard; closing the
// main window (or Cancel on a standard page placed after the progress page)
// after the installation completed ends it too (the finished installation
// stays). Everything else aborts.
CancelEnd CancelEndFor(CancelSource source, bool installCompleted, bool progressPageAhead);
