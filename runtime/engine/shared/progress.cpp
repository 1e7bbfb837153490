// The install run's progress arithmetic (see progress.h).
#include "engine/shared/progress.h"

#include "foundation/state/setup_state.h"
#include "format/package_layout.h"

// The fixed overall figures of the phases after the conversions.
struct FixedPhasePercent {
    uint32_t phase;
    uint32_t percent;
};
// Phases 1 to 3 never exceed 95 as long as the amount stays within its total, so these figures
// continue the overall bar without a step back.
static const FixedPhasePercent kFixedPercents[] = {{4, 96}, {5, 96}, {6, 96}, {7, 97}, {8, 99}};

uint32_t OverallPercent(uint32_t phase, uint32_t amount, const ProgressTotals& t, uint32_t kind) {
    bool music = (kind & kKindMusic) != 0;
    bool slides = (kind & kKindSlideshow) != 0;
    if (phase >= 1 && phase <= 3) {
        // Slides and music count by weight, files by their bytes. With Files 1000, Music 10 and no
        // slideshow the total is 1290. Phase 2 at amount 5 has done 1000 + 145 = 1145, which gives
        // 88, scaled to 83. The 1 for an empty file total keeps the divisor above zero.
        uint64_t total = (t.Files ? t.Files : 1) + (music ? t.Music * 29 : 0) + (slides ? t.Slides * 20 : 0);
        uint64_t done = amount;
        if (phase == 2) done = t.Files + (uint64_t)amount * 29;
        if (phase == 3) done = t.Files + (uint64_t)amount * 20 + (music ? t.Music * 29 : 0);
        return (uint32_t)(((done * 100) / total) * 95 / 100);
    }
    for (const FixedPhasePercent& f : kFixedPercents)
        if (f.phase == phase) return f.percent;
    return 100;
}

int32_t SlideForPercent(uint32_t q, int32_t count) {
    // A count above 100 would make 100 / count zero and the next line divide by it.
    if (count < 1 || count > 100) return -1;
    // The whole-number step can give an index past the end: 3 images have a step of 33, so 99
    // gives 3. ProgressStep drops such an index.
    return (int32_t)(q / (uint32_t)(100 / count));
}

ProgressMoves ProgressStep(ProgressMemory& m, uint32_t phase, uint32_t p, uint32_t amount,
                           const ProgressTotals& totals, uint32_t kind, int32_t slideCount) {
    ProgressMoves out;
    if (phase != m.Phase) {
        m.Phase = phase;
        // At -1 even a p of 0 moves the item bar back to its start. The overall value is kept, so
        // that bar never goes back.
        m.PhasePercent = -1;
    }
    // Both sides are widened to signed 64 bits, since -1 against an unsigned value would compare
    // as the largest number.
    if ((int64_t)p > (int64_t)m.PhasePercent) {
        m.PhasePercent = (int32_t)(p > 0x7FFFFFFFu ? 0x7FFFFFFFu : p);
        out.MoveItem = true;
        out.Item = p;
    }
    uint32_t q = OverallPercent(phase, amount, totals, kind);
    if ((int64_t)q > (int64_t)m.OverallPercent) {
        m.OverallPercent = (int32_t)q;
        out.MoveOverall = true;
        out.Overall = q;
    }
    int32_t slide = SlideForPercent(q, slideCount);
    // A jump in the percentage skips the slides between, and the -1 for no slideshow can never
    // pass this test.
    if (slide > m.Slide && slide < slideCount) {
        m.Slide = slide;
        out.ShowSlide = true;
        out.Slide = slide;
    }
    return out;
}

// ---------------------------------------------------------------- header totals

struct HeaderTotalWords {
    uint32_t space, slides, music, files;
};
static const HeaderTotalWords kMinimalWords = {layout::hdr::kSpaceMinimal, layout::hdr::kProgressMinimalA,
                                               layout::hdr::kProgressMinimalB, layout::hdr::kProgressMinimalC};
static const HeaderTotalWords kTypicalWords = {layout::hdr::kSpaceTypical, layout::hdr::kProgressTypicalA,
                                               layout::hdr::kProgressTypicalB, layout::hdr::kProgressTypicalC};

void HeaderTotals(const ByteString& header, uint32_t installType, uint64_t& space, ProgressTotals& totals) {
    const HeaderTotalWords& w = installType == 1 ? kMinimalWords : kTypicalWords;
    // This word lies last, so one check covers both sets. Without it ReadU32BE would return
    // kNotFound, which would count as a huge total.
    bool present = header.Length >= layout::hdr::kProgressTypicalC + 4;
    space = present ? header.ReadU32BE(w.space) : 0;
    totals.Slides = present ? header.ReadU32BE(w.slides) : 0;
    totals.Music = present ? header.ReadU32BE(w.music) : 0;
    totals.Files = present ? header.ReadU32BE(w.files) : 0;
}

void TakeHeaderTotals() {
    SetupState& s = g_Setup;
    ProgressTotals t;
    HeaderTotals(s.PackageHeader, s.SelectedInstallType, s.RequiredSpaceTotal, t);
    s.ProgressTotalSlides = t.Slides;
    s.ProgressTotalMusic = t.Music;
    s.ProgressTotalFiles = t.Files;
}
