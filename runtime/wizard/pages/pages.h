// The page classes of the wizard, one file each, and what they share: the
// factory functions the driver's table calls, the captions from the
// language set, and the progress page's bar mover.
//
// Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

struct WizardPage;

// New page objects (the caller hands them to BuildPage).
WizardPage* NewProgressPage();  // type 13
WizardPage* NewCustomPage();    // every type without a class of its own
WizardPage* NewInstallTypePage();  // type 9 (selection_pages_win.cpp)
WizardPage* NewComponentsPage();   // type 10
WizardPage* NewSystemInfoPage();  // type 5

// Collects the system information report unless it was collected this run,
// behind the please-wait box (owned by the main window, the wizard title as
// its caption, message 24 as its text) whose drawn bar the collection moves;
// silent, or without a box, the report is collected all the same.
// `listBox` is the page's list box, or null from the navigation.
void CollectSystemInfoBehindBox(HWND listBox);
// The sequence's systemInfoToShow: the collection above, then whether the
// check counted a failure or a warning.
bool CollectedSystemInfoToShow();

// Sets the text of control `id` of `page` to message `message` of the
// language set; a message the package leaves empty keeps the template's
// text.
void SetTextFromMessage(HWND page, int id, int message);
// The page title: the common title (WindowTitle) when the package asks for
// one title on every page, else message `titleMessage` (0: the template's
// caption stays).
void SetPageTitle(HWND page, int titleMessage);

// UpdateProgress's mover (engine/phases/run_progress.h): the drawn bar
// `controlId` of the active page takes `percent`.
void MoveProgressPageBar(uint32_t controlId, uint32_t percent);

// Message numbers the pages use.
enum : int {
    kMsgBackCaption = 0,
    kMsgCancelCaption = 2,
    kMsgInstallCaption = 3,
    kMsgNextCaption = 4,
    kMsgProgressTitle = 110,
    kMsgProgressText = 111,
    kMsgInstallFailed = 141,
    kMsgFinishCaption = 145,
};
// Control ids every page shares.
enum : int { kButtonNext = 1, kButtonCancel = 2, kButtonBack = 3 };
