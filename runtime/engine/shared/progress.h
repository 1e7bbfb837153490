// The progress arithmetic of the install run: what the item bar (the
// running phase) and the overall bar (the whole run) show, and which slide
// of the slideshow goes with the overall figure. Portable; the run's
// UpdateProgress (install_run_win.cpp) draws what ProgressStep decides.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "format/toc_bits.h"  // kKindMusic (phase 2) and kKindSlideshow (phase 3) of PackageKind

// The three totals of the chosen selection (unsigned 64-bit): A the size of
// the slideshow images, B that of the music, C the bytes of the product files.
struct ProgressTotals {
    uint64_t Slides = 0;  // A
    uint64_t Music = 0;   // B
    uint64_t Files = 0;   // C
};

// What UpdateProgress remembers between calls.
struct ProgressMemory {
    uint32_t Phase = 0;            // the last phase seen
    int32_t PhasePercent = -1;     // the last item-bar value shown (-1 after a phase change)
    int32_t OverallPercent = 0;    // the last overall value shown
    int32_t Slide = -1;            // the last slide index shown (-1: none yet; slide 0 shows at 0 %)
};

// The decision of one UpdateProgress call; a bar moves only when its value grows.
struct ProgressMoves {
    bool MoveItem = false;
    uint32_t Item = 0;
    bool MoveOverall = false;
    uint32_t Overall = 0;
    bool ShowSlide = false;
    int32_t Slide = 0;
};

// The overall percentage of phase `phase` with `amount` done in it:
//   phases 1-3: ((done * 100) / T) * 95 / 100, with
//     T = (C, or 1 when C is 0) + B*29 with music + A*20 with the slideshow,
//     done = a (1), C + a*29 (2), C + a*20 + B*29 with music (3);
//   phases 4-6: 96; 7: 97; 8: 99; any other value: 100.
uint32_t OverallPercent(uint32_t phase, uint32_t amount, const ProgressTotals& totals, uint32_t packageKind);

// The slide that goes with overall percentage q among `count` images:
// q / (100 / count) for 1 <= count <= 100, else -1 (no slideshow steps).
int32_t SlideForPercent(uint32_t q, int32_t count);

// One UpdateProgress(p, a) in phase `phase`: updates `memory` and returns
// which bars move and which slide to show.
ProgressMoves ProgressStep(ProgressMemory& memory, uint32_t phase, uint32_t p, uint32_t amount,
                           const ProgressTotals& totals, uint32_t packageKind, int32_t slideCount);

// The required space and the totals of installation type `installType`
// from the package header (big-endian words): minimal (1) at 200 (space),
// 208 (A), 212 (B), 224 (C); every other type at 204, 216, 220, 228 (the
// typical figures; the components page replaces them for a custom choice).
// A header shorter than the words gives zeros.
void HeaderTotals(const ByteString& header, uint32_t installType, uint64_t& requiredSpace, ProgressTotals& totals);
// HeaderTotals for g_Setup.SelectedInstallType into g_Setup's fields.
void TakeHeaderTotals();
