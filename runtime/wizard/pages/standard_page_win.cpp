// The standard page behaviour (pages/standard_page.h).
#include "wizard/pages/standard_page.h"

#include "foundation/state/setup_state.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/wizard.h"

// Gives wizard pages a shared opening and a shared answer to their buttons, leaving the page's own
// part to virtual hooks. A derived page calls InitStandard while its dialog is being set up;
// clicks then reach OnCommand, which runs the matching hook before it closes the page and moves
// the wizard. The install caption is set last because it overwrites the Next caption written just
// before.
void StandardPage::InitStandard(HWND window, int titleMessage, bool installCaption) {
    if (g_Setup.CurrentPageIndex < 1)
        if (HWND back = GetDlgItem(window, kButtonBack)) EnableWindow(back, FALSE);
    if (OwnWindow) SetPageTitle(window, titleMessage);
    SetTextFromMessage(window, kButtonBack, kMsgBackCaption);
    SetTextFromMessage(window, kButtonNext, kMsgNextCaption);
    SetTextFromMessage(window, kButtonCancel, kMsgCancelCaption);
    if (installCaption && NextRecordIsProgress(g_Wizard))
        SetTextFromMessage(window, kButtonNext, kMsgInstallCaption);
}

bool StandardPage::OnCommand(WPARAM wParam, LPARAM) {
    int id = LOWORD(wParam);
    if (HIWORD(wParam) != 0) return OnControl(id, HIWORD(wParam));
    switch (id) {
        case kButtonNext:
            if (!BeforeNext()) return true;
            ClosePage(this, false);
            WizardGoNext();
            return true;
        case kButtonBack:
            // The hook runs before the close because overrides such as UserInfoPage's still read
            // the page's edits.
            BeforeBack();
            ClosePage(this, false);
            WizardGoBack();
            return true;
        case kButtonCancel:
            if (ConfirmExit()) {
                ClosePage(this, true);
                EndAfterCancel(kCancelStandardPage);
            }
            return true;
    }
    // The hook's answer is not passed on: a click counts as handled even when no override knows
    // the id.
    OnButton(id);
    return true;
}

ByteString StandardPage::ItemText(int id) const {
    ByteString text;
    HWND control = Item(id);
    if (!control) return text;
    int n = GetWindowTextLengthA(control);
    if (n <= 0) return text;
    // One byte extra for the terminating null; the second Resize drops it, so five characters need
    // 6 bytes and end as length 5.
    text.Resize((uint32_t)n + 1);
    int got = GetWindowTextA(control, (char*)text.Data, n + 1);
    text.Resize(got > 0 ? (uint32_t)got : 0);
    return text;
}

void StandardPage::ShowItem(int id, bool shown) const {
    if (HWND control = Item(id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void SetTextFromMessageWith(HWND page, int id, int message, const char* first, const char* second) {
    const char* text = g_Setup.Message(message, nullptr);
    if (!text) return;
    const char* values[] = {first, second};
    ByteString filled = FillPlaces(text, values, 2);
    if (HWND control = GetDlgItem(page, id)) SetWindowTextA(control, filled.CStr());
}
