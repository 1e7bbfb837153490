// The progress page (type 13): it runs the installation from its timer and
// shows the run's progress on its drawn bars, the item bar (control 10)
// and the overall bar (control 11).
#include <windows.h>

#include "engine/phases/install_run.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "wizard/page_engine.h"
#include "wizard/pages/pages.h"
#include "wizard/wizard.h"

namespace {

enum : uint32_t { kItemBar = 10, kOverallBar = 11 };
static const int kBarsLabel = 21;
static const UINT_PTR kInstallTimer = 1;
static const UINT kInstallDelay = 100;  // ms after the page is shown
static const int kSlideshowMargin = 40;  // the page's bottom above the main window's

const char* const kInstallFailedFallback = "The installation failed.";

struct ProgressPage : WizardPage {
    bool Started = false;  // the timer has started the run

    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        if (OwnWindow) SetPageTitle(window, kMsgProgressTitle);
        SetTextFromMessage(window, kButtonCancel, kMsgCancelCaption);
        SetTextFromMessage(window, kBarsLabel, kMsgProgressText);
        if (!(g_Setup.Options & kOptTwoProgressBars)) OneBar(window);
        PlaceAboveSlideshow();
        g_Setup.ProgressWindow = window;
        SetTimer(window, kInstallTimer, kInstallDelay, nullptr);
        return true;
    }

    // One bar: the label goes, the overall bar takes the item bar's place
    // and the item bar is hidden.
    void OneBar(HWND window) {
        PageControl* item = FindControlById(this, kItemBar);
        PageControl* overall = FindControlById(this, kOverallBar);
        if (!item || !overall || !item->Bar || !overall->Bar) return;
        if (HWND label = GetDlgItem(window, kBarsLabel)) ShowWindow(label, SW_HIDE);
        ProgressBar& from = *item->Bar;
        ProgressBar& to = *overall->Bar;
        uint32_t flags = to.Flags;
        to.Release();
        to.Create(from.Parent, from.Left, from.Top, from.Width(), from.Height(), overall->TextColour, flags);
        from.SetFlags(from.Flags | kBarHidden);
    }

    // With a slideshow and the low-progress setting, a page window of its
    // own keeps its x and moves so that its bottom edge lies 40 pixels above
    // the main window's.
    void PlaceAboveSlideshow() {
        SetupState& s = g_Setup;
        if (s.Res.SlideCount <= 0 || !(s.Options & kOptSlideshowProgressLow) || !OwnWindow || !s.Window) return;
        RECT page, main;
        GetWindowRect(Window, &page);
        GetWindowRect((HWND)s.Window, &main);
        POINT corner = {page.left, main.bottom - kSlideshowMargin - (page.bottom - page.top)};
        if (GetWindowLongA(Window, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(Window), &corner);
        SetWindowPos(Window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Timer 1: the installation. A failure is shown and ends the setup
    // (rolled back); a completed run closes the page and moves on. The page
    // may be destroyed inside GoNext: nothing of it is used after.
    bool OnTimer(WPARAM id, LPARAM) override {
        if (id != kInstallTimer) return false;
        // Not under the exit question: the box's own message loop delivers
        // this timer, and the run would start while the user is asked
        // whether to leave. The timer goes on and starts it after No.
        if (ExitQuestionOpen()) return true;
        HWND window = Window;
        KillTimer(window, kInstallTimer);
        if (Started) return true;
        Started = true;
        RunLogLine("wizard", "the progress page starts the installation");
        bool done = RunInstallation(window);
        if (!done) {
            ShowError(window, g_Setup.Message(kMsgInstallFailed, kInstallFailedFallback), nullptr);
            g_Setup.ProgressWindow = nullptr;
            ClosePage(this, true);
            ExitSetup(1);
        }
        NoteInstallCompleted();
        g_Setup.ProgressWindow = nullptr;
        ClosePage(this, false);
        WizardGoNext();
        return true;
    }

    // Cancel, which reaches the page also while the run processes messages:
    // on yes the setup ends and what the run did is rolled back. A Cancel
    // that arrives once the page was closed after a completed run is
    // ignored: it would roll back a finished installation.
    bool OnCommand(WPARAM wParam, LPARAM) override {
        if (HIWORD(wParam) != 0 || LOWORD(wParam) != kButtonCancel) return false;
        if (ActivePage() != this) return true;  // closed after the run: the installation stays
        if (ConfirmExit()) {
            RunLogLine("wizard", "cancelled on the progress page");
            g_Setup.EndReason = kEndCancelled;
            g_Setup.ProgressWindow = nullptr;
            ClosePage(this, true);
            ExitSetup(1);
        }
        return true;
    }
};

}  // namespace

WizardPage* NewProgressPage() { return new ProgressPage; }

void MoveProgressPageBar(uint32_t controlId, uint32_t percent) {
    WizardPage* page = ActivePage();
    if (!page) return;
    if (ProgressBar* bar = FindProgressBar(page, controlId)) bar->SetPosition((int32_t)percent);
}
