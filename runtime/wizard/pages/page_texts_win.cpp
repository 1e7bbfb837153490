// What every page class shares: button captions and titles from the
// language set.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "wizard/pages/pages.h"

void SetTextFromMessage(HWND page, int id, int message) {
    const char* text = g_Setup.Message(message, nullptr);
    if (!text) return;  // the template's own text stays
    if (HWND control = GetDlgItem(page, id)) SetWindowTextA(control, text);
}

void SetPageTitle(HWND page, int titleMessage) {
    SetupState& s = g_Setup;
    const char* title = nullptr;
    if (s.Options & kOptCommonPageTitle)
        title = s.WindowTitle.CStr();
    else if (titleMessage)
        title = s.Message(titleMessage, nullptr);
    if (title) SetWindowTextA(page, title);
}
