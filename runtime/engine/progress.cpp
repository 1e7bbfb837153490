// UpdateProgress arithmetic and its remembered values.
#include "engine/progress.h"

#include "foundation/setup_state.h"

uint32_t OverallPercent(const InstallProgress& p, uint32_t packageKind, uint32_t phase,
                        uint32_t amount) {
    const bool music = (packageKind & kKindMusic) != 0;
    const bool slides = (packageKind & kKindSlideshow) != 0;
    uint64_t c = p.ProductBytes;
    // Counting a product size of 0 as 1 keeps the division below from dividing by zero.
    uint64_t total = (c ? c : 1) + (music ? p.MusicBytes * 29 : 0) + (slides ? p.SlideshowBytes * 20 : 0);
    uint64_t done;
    switch (phase) {
        case 1: done = amount; break;
        // Starts where phase 1 ends. With C 1000, B 10, music only and amount 5, done is 1145 of
        // 1290, which gives 88 and then 83 after scaling.
        case 2: done = c + (uint64_t)amount * 29; break;
        case 3: done = c + (uint64_t)amount * 20 + (music ? p.MusicBytes * 29 : 0); break;
        case 4: case 5: case 6: return 96;
        case 7: return 97;
        case 8: return 99;
        default: return 100;
    }
    // Both divisions round down, and done equal to the total gives 95, just under the fixed 96 of
    // phase 4.
    return (uint32_t)(((done * 100) / total) * 95 / 100);
}

void UpdateProgress(uint32_t phasePercent, uint32_t amount) {
    if (g_Setup.Silent) return;
    InstallProgress& p = g_Setup.Progress;
    // A new phase lets the item bar start again from 0; the overall value is not reset, so that
    // bar never moves back.
    if (p.Phase != p.LastPhase) {
        p.LastPhase = p.Phase;
        p.LastPhasePercent = -1;
    }
    int32_t item = -1;
    if ((int32_t)phasePercent > p.LastPhasePercent) {
        p.LastPhasePercent = (int32_t)phasePercent;
        item = (int32_t)phasePercent;
    }
    int32_t overall = -1;
    int32_t q = (int32_t)OverallPercent(p, g_Setup.Toc.PackageKind, p.Phase, amount);
    if (q > p.LastOverallPercent) {
        p.LastOverallPercent = q;
        overall = q;
    }
    // Called even when both values are -1, because it also processes pending window messages.
    ShowProgressValues(item, overall);
}
