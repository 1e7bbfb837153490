// The two bars of the progress page and the slideshow, moved as the install
// run's phases report their progress.
#include <windows.h>
#include <commctrl.h>

#include "engine/phases/later_phases.h"
#include "engine/phases/run_progress.h"
#include "foundation/state/setup_state.h"

namespace {

// Controls of the progress page.
enum : int { kItemBar = 10, kOverallBar = 11 };

ProgressMemory g_Progress;  // the remembered values of UpdateProgress

void PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            PostQuitMessage((int)m.wParam);  // leave the quit for the message loop
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Moves bar `control` of the progress page, when the page has one.
void MoveBar(int control, uint32_t percent) {
    HWND bar = GetDlgItem((HWND)g_Setup.ProgressWindow, control);
    if (bar) SendMessageA(bar, PBM_SETPOS, percent, 0);
}

}  // namespace

void UpdateProgress(uint32_t phasePercent, uint32_t amount) {
    SetupState& s = g_Setup;
    if (s.Silent) return;
    ProgressTotals totals;
    totals.Slides = s.ProgressTotalSlides;
    totals.Music = s.ProgressTotalMusic;
    totals.Files = s.ProgressTotalFiles;
    ProgressMoves moves = ProgressStep(g_Progress, s.InstallPhase, phasePercent, amount, totals, s.Toc.PackageKind,
                                       s.Res.SlideCount);
    if (moves.MoveItem) MoveBar(kItemBar, moves.Item);
    if (moves.MoveOverall) MoveBar(kOverallBar, moves.Overall);
    if (moves.ShowSlide) ShowSlideshowImage(moves.Slide);
    PumpMessages();
}

const ProgressMemory& ProgressShown() { return g_Progress; }
void ResetProgressShown() { g_Progress = ProgressMemory(); }
