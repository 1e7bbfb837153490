// The finish page (type 12): the end of the wizard with its last choices,
// restart now or later, launch the program, open the readme, run the
// second program. With files waiting to be replaced at the next restart
// only the restart is offered.
#include "engine/phases/programs.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "package/plugin.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"
#include "wizard/wizard.h"

namespace {

enum : int {
    kMsgFinishTitle = 144,
    kMsgFinishText = 146,
    kMsgFinishTextUpdate = 147,
    kMsgFinishLines = 148,  // 148 .. 153 on controls 11, 20, 21, 22, 23, 12
};
enum : int {
    kFinishText = 10,
    kRestartLabel = 11,
    kRestartNow = 20,
    kRestartLater = 21,
    kLaunchBox = 22,
    kReadmeBox = 23,
    kSecondBox = 70,
};
const int kLineControls[] = {kRestartLabel, kRestartNow, kRestartLater, kLaunchBox, kReadmeBox, 12};
const int kChoiceControls[] = {kRestartLabel, kRestartNow, kRestartLater, kLaunchBox, kReadmeBox, kSecondBox};

const char* const kNotInstalledFallback = "The installation failed.";

struct FinishPage : StandardPage {
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetupState& s = g_Setup;
        s.Options = FinishOptionsAfterPending(s.Options, s.PendingReplacements.Length > 0);
        InitStandard(window, kMsgFinishTitle);
        if (IsLastPage(g_Wizard)) SetTextFromMessage(window, kButtonNext, kMsgFinishCaption);
        for (int i = 0; i < 6; i++) SetTextFromMessage(window, kLineControls[i], kMsgFinishLines + i);
        if (!g_Wizard.InstallCompleted) {
            // Reached without a completed installation (the progress page was
            // passed over, or there is none): say so, and offer nothing to
            // start or restart.
            RunLogLine("wizard", "finish page without an installation");
            SetWindowTextA(Item(kFinishText), s.Message(kMsgInstallFailed, kNotInstalledFallback));
            for (int id : kChoiceControls) ShowItem(id, false);
            return true;
        }
        bool update = (s.Toc.PackageKind & kKindUpdate) != 0;
        SetTextFromMessageWith(window, kFinishText, update ? kMsgFinishTextUpdate : kMsgFinishText,
                               s.Toc.AppName.CStr());
        ShowChoices(LayOutFinishOptions(s.Options));
        return true;
    }

    void ShowChoices(const FinishLayout& l) {
        for (int i = 0; i < 3; i++) ShowItem(kChoiceControls[i], l.ShowRestart);
        if (l.ShowRestart) {
            CheckRadioButton(Window, kRestartNow, kRestartLater, l.RestartNowTicked ? kRestartNow : kRestartLater);
            EnableWindow(Item(kRestartLater), l.RestartLaterEnabled);
        }
        const struct {
            int id;
            bool shown, ticked;
        } boxes[] = {{kLaunchBox, l.ShowLaunch, l.LaunchTicked},
                     {kReadmeBox, l.ShowReadme, l.ReadmeTicked},
                     {kSecondBox, l.ShowSecond, l.SecondTicked}};
        for (const auto& b : boxes) {
            ShowItem(b.id, b.shown);
            if (b.shown) SendMessageA(Item(b.id), BM_SETCHECK, b.ticked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        if (l.SecondMovesTo) MoveTo(kSecondBox, (int)l.SecondMovesTo);
    }

    // Control `id` to where control `place` is (no size or order change).
    void MoveTo(int id, int place) {
        HWND from = Item(place), control = Item(id);
        if (!from || !control) return;
        RECT r;
        GetWindowRect(from, &r);
        MapWindowPoints(nullptr, GetParent(control), (POINT*)&r, 2);
        SetWindowPos(control, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool Ticked(int id) const {
        HWND c = Item(id);
        return c && SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    // Next and Back only (Cancel is not offered here). Both schedule the
    // replacements that wait for the restart first.
    bool OnCommand(WPARAM wParam, LPARAM) override {
        if (HIWORD(wParam) != 0) return false;
        int id = LOWORD(wParam);
        if (id != kButtonNext && id != kButtonBack) return true;
        RegisterPendingReplacements();
        bool installed = g_Wizard.InstallCompleted;
        bool restartNow = installed && IsWindowVisible(Item(kRestartNow)) && Ticked(kRestartNow);
        bool launch = installed && IsWindowVisible(Item(kLaunchBox)) && Ticked(kLaunchBox);
        bool readme = installed && IsWindowVisible(Item(kReadmeBox)) && Ticked(kReadmeBox);
        bool second = installed && IsWindowVisible(Item(kSecondBox)) && Ticked(kSecondBox);
        ClosePage(this, false);
        if (id == kButtonBack) {
            WizardGoBack();
            return true;
        }
        if (restartNow) {
            RunLogLine("wizard", "finish: restart now");
            HookEntryPoint13();
            RestartComputer();
        }
        FinishActions(launch, readme, second);
        WizardGoNext();
        return true;
    }
};

}  // namespace

WizardPage* NewFinishPage() { return new FinishPage; }
