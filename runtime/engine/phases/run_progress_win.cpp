// The two bars of the progress page and the slideshow, moved as the install
// run's phases report their progress.
#include <windows.h>

#include "engine/phases/later_phases.h"
#include "engine/phases/run_progress.h"
#include "foundation/state/setup_state.h"

namespace {

// Controls of the progress page.
enum : uint32_t { kItemBar = 10, kOverallBar = 11 };

ProgressMemory g_Progress;  // the remembered values of UpdateProgress
ProgressBarMover g_MoveBar = nullptr;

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

// Moves bar `control` of the progress page through the wizard's mover.
void MoveBar(uint32_t control, uint32_t percent) {
    if (g_MoveBar) g_MoveBar(control, percent);
}

}  // namespace

void UpdateProgress(uint32_t phasePercent, uint32_t amount) {
    SetupState& s = g_Setup;
    if (s.Silent) return;
    ProgressTotals totals;
    totals.Slides = s.ProgressTotalSlides;
    totals.Music = s.ProgressTotalMusic;
    totals.Files = s.ProgressTotalFiles;
    int32_t slideBefore = g_Progress.Slide;
    ProgressMoves moves = ProgressStep(g_Progress, s.InstallPhase, phasePercent, amount, totals, s.Toc.PackageKind,
                                       s.Res.SlideCount);
    if (moves.MoveItem) MoveBar(kItemBar, moves.Item);
    if (moves.MoveOverall) MoveBar(kOverallBar, moves.Overall);
    // A slide whose file is not there yet is not counted as shown.
    if (moves.ShowSlide && !ShowSlideshowImage(moves.Slide)) g_Progress.Slide = slideBefore;
    PumpMessages();
}

ProgressBarMover SetProgressBarMover(ProgressBarMover mover) {
    ProgressBarMover old = g_MoveBar;
    g_MoveBar = mover;
    return old;
}

const ProgressMemory& ProgressShown() { return g_Progress; }
void ResetProgressShown() { g_Progress = ProgressMemory(); }
