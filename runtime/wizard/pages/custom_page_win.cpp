// The custom page: a page made only of its template's controls (every page
// type without a class of its own). Next and Back store the values and
// move on; Cancel asks the exit question.
#include <windows.h>

#include "wizard/page_engine.h"
#include "wizard/pages/pages.h"
#include "wizard/wizard.h"

namespace {

struct CustomPage : WizardPage {
    // The captions of the three buttons from the language set: Next reads
    // "install" before the progress page and "finish" on the last page. The
    // title is set only for the one-title setting (else the template's
    // caption stays); Back stays enabled on the first page.
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetTextFromMessage(window, kButtonBack, kMsgBackCaption);
        SetTextFromMessage(window, kButtonNext, kMsgNextCaption);
        SetTextFromMessage(window, kButtonCancel, kMsgCancelCaption);
        if (NextRecordIsProgress(g_Wizard))
            SetTextFromMessage(window, kButtonNext, kMsgInstallCaption);
        else if (IsLastPage(g_Wizard))
            SetTextFromMessage(window, kButtonNext, kMsgFinishCaption);
        if (OwnWindow) SetPageTitle(window, 0);
        return true;
    }

    // Button clicks only, and only while the page is the active one (a
    // second click queued behind Next must not move the wizard twice). The
    // page may be destroyed inside GoNext or GoBack
    // (a hook destroys the closing page first): nothing of it is used after.
    bool OnCommand(WPARAM wParam, LPARAM) override {
        if (HIWORD(wParam) != 0) return false;
        if (ActivePage() != this) return true;  // closed: a click still queued does nothing
        switch (LOWORD(wParam)) {
            case kButtonNext:
                ClosePage(this, false);
                WizardGoNext();
                break;
            case kButtonBack:
                ClosePage(this, false);
                WizardGoBack();
                break;
            case kButtonCancel:
                if (ConfirmExit()) {
                    ClosePage(this, true);
                    EndAfterCancel(kCancelCustomPage);
                }
                break;
        }
        return true;
    }
};

}  // namespace

WizardPage* NewCustomPage() { return new CustomPage; }
