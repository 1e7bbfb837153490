// Progress of the install run: the phase number, the totals that scale the
// overall bar, and UpdateProgress, which every phase calls.
//
// The state is g_Setup.Progress. The arithmetic (OverallPercent and the
// "moves only when it grows" rule) is portable; showing the two bars of the
// progress page and processing pending window messages is the platform's
// part (ShowProgressValues, progress_win.cpp / progress_host.cpp).
#pragma once

#include <cstdint>

struct InstallProgress {
    uint32_t Phase = 0;              // InstallPhase: 1..8, 0 before the first
    void* Window = nullptr;          // the progress page window (HWND), or null
    uint64_t SlideshowBytes = 0;     // A
    uint64_t MusicBytes = 0;         // B
    uint64_t ProductBytes = 0;       // C
    uint64_t InstalledBytes = 0;     // reported by the file phase
    // Remembered values of UpdateProgress.
    uint32_t LastPhase = 0;
    int32_t LastPhasePercent = -1;
    int32_t LastOverallPercent = -1;
};

// The overall percentage of the run for phase `phase` and amount `amount`:
// phases 1-3 scale the amount against T = C (1 when 0) + 29 B with music +
// 20 A with slideshow, times 95 / 100; phases 4-6 give 96, 7 gives 97, 8
// gives 99, any other 100. `packageKind` carries the music (0x2) and
// slideshow (0x4) bits.
uint32_t OverallPercent(const InstallProgress& p, uint32_t packageKind, uint32_t phase,
                        uint32_t amount);

// Redraws both bars: the item bar with `phasePercent` when it grew within the
// phase, the overall bar with OverallPercent when it grew, then processes
// pending window messages. Nothing happens in silent mode.
void UpdateProgress(uint32_t phasePercent, uint32_t amount);

// Platform part of UpdateProgress: moves the bars whose value is >= 0 and
// processes pending window messages.
void ShowProgressValues(int32_t itemPercent, int32_t overallPercent);
