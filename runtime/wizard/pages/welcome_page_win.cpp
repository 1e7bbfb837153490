// The welcome page (type 2): the product's name in the greeting and four
// lines of the language set.
#include "foundation/state/setup_state.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

namespace {

enum : int { kMsgWelcomeTitle = 12, kMsgWelcomeText = 13, kMsgWelcomeLines = 14 };

struct WelcomePage : StandardPage {
    // Control 10: message 13 with the product name in both places; controls
    // 11 to 14: messages 14 to 17.
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        InitStandard(window, kMsgWelcomeTitle);
        const char* name = g_Setup.Toc.AppName.CStr();
        SetTextFromMessageWith(window, 10, kMsgWelcomeText, name, name);
        for (int i = 0; i < 4; i++) SetTextFromMessage(window, 11 + i, kMsgWelcomeLines + i);
        return true;
    }
};

}  // namespace

WizardPage* NewWelcomePage() { return new WelcomePage; }
