// What every standard page shares: the buttons' captions and the title when
// the page opens, and Next, Back and Cancel. A standard page class derives
// from StandardPage, calls InitStandard from its OnInitDialog and overrides
// the steps it changes: BeforeNext (checks and stores; false keeps the user
// on the page), BeforeBack, OnButton (its own buttons) and OnControl
// (notifications other than clicks).
//
// Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/byte_string.h"
#include "wizard/page_engine.h"

struct StandardPage : WizardPage {
    // Back disabled on the first page (CurrentPageIndex below 1); the title
    // (the common title with the one-title setting, else message
    // `titleMessage`, on a page window of its own); Back, Next and Cancel
    // get messages 0, 4 and 2, and Next message 3 when the next record is
    // the progress page and `installCaption`.
    void InitStandard(HWND window, int titleMessage, bool installCaption = true);

    // Clicks (high word 0): Next runs BeforeNext, then closes the page and
    // moves on; Back runs BeforeBack, closes and moves back; Cancel asks the
    // exit question and on yes ends the setup (rolled back unless the
    // installation already ran); any other id goes to OnButton. Other
    // notifications go to OnControl. The page may be destroyed inside
    // GoNext or GoBack: nothing of it is used after.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

    virtual bool BeforeNext() { return true; }
    virtual void BeforeBack() {}
    virtual bool OnButton(int id) { return false; }
    virtual bool OnControl(int id, int code) { return false; }

    HWND Item(int id) const { return GetDlgItem(Window, id); }
    // The text of control `id` (empty when there is none).
    ByteString ItemText(int id) const;
    void ShowItem(int id, bool shown) const;
};

// Message `message` with its "%s" places filled (FillPlaces), on control `id`;
// a message the package leaves empty keeps the template's text.
void SetTextFromMessageWith(HWND page, int id, int message, const char* first, const char* second = nullptr);

// New page objects of the standard classes.
WizardPage* NewLanguagePage();      // type 1
WizardPage* NewWelcomePage();       // type 2
WizardPage* NewLicensePage();       // type 3
WizardPage* NewReadmePage();        // type 4
WizardPage* NewUserInfoPage();      // type 6
WizardPage* NewDestinationPage();   // type 7
WizardPage* NewProgramGroupPage();  // type 8
WizardPage* NewSummaryPage();       // type 11
WizardPage* NewFinishPage();        // type 12

// A print job's layout on device context `dc`, as PrintTextControl uses it:
// the page (the printable area) and the text rectangle (two inches
// narrower and lower) in twips, the device origin that leaves one inch at
// the paper's left and top edge, and each page's first and end character
// as the rich edit `control` lays its text out (EM_FORMATRANGE, measuring
// only; a page that takes no character ends the measuring). False when the
// device gives no resolution or the text rectangle is empty.
struct PrintLayout {
    RECT Page = {}, Text = {};
    int OriginX = 0, OriginY = 0;
    ByteString Ranges;  // per page two u32 (little-endian): first, end
    int32_t Pages() const { return (int32_t)(Ranges.Length / 8); }
    int32_t First(int32_t page) const;
    int32_t End(int32_t page) const;
};
bool MeasurePrintLayout(HDC dc, HWND control, PrintLayout& layout);

// Prints the contents of rich edit `control` through the system's print
// dialog, owned by `owner`, as document `documentName`: one-inch margins
// on every side, pages measured by the control first. True when a document
// was printed; false when the dialog was cancelled or nothing could print.
bool PrintTextControl(HWND owner, HWND control, const char* documentName);
