// The install run's progress arithmetic: overall percentages by phase, the
// slideshow steps and the remembered values of UpdateProgress.
#include <gtest/gtest.h>

#include "engine/shared/progress.h"

namespace {

// Fixes the order slides, music, files, so the a, b and c of a table row can be read off directly.
ProgressTotals Totals(uint64_t a, uint64_t b, uint64_t c) {
    ProgressTotals t;
    t.Slides = a;
    t.Music = b;
    t.Files = c;
    return t;
}

// The meaning of amount changes with the phase: bytes done in phase 1, but progress within the
// step in phases 2 and 3. Phases 4 to 9 are run with 0, as their figures are fixed.
struct OverallCase {
    const char* what;
    uint32_t phase, amount;
    uint64_t a, b, c;
    uint32_t kind;
    uint32_t expected;
};

TEST(Progress, OverallPercentByPhase) {
    const uint64_t big = 6000000000ull;  // above 32 bits: the sums stay 64-bit
    // A unit of music weighs 29 and a unit of slides 20. For the slides-after-music row the total
    // is 1000 + 100 * 29 + 100 * 20 = 5900 and the part done is 3900 + 50 * 20 = 4900. That is 83
    // percent, and 83 * 95 / 100 = 78, with each division rounding down.
    const OverallCase cases[] = {
        {"files: 500 of 1000 -> 50 * 95 / 100", 1, 500, 0, 0, 1000, 0, 47},
        {"files: all of them", 1, 1000, 0, 0, 1000, 0, 95},
        {"files: C of 0 counts as 1", 1, 0, 0, 0, 0, 0, 0},
        {"files with music: T = 1000 + 100*29, 25 * 95 / 100", 1, 1000, 0, 100, 1000, kKindMusic, 23},
        {"music phase start keeps phase 1's figure", 2, 0, 0, 100, 1000, kKindMusic, 23},
        {"music phase end", 2, 100, 0, 100, 1000, kKindMusic, 95},
        {"slides after music: 4900 of 5900", 3, 50, 100, 100, 1000, kKindMusic | kKindSlideshow, 78},
        {"slides without music", 3, 100, 100, 0, 1000, kKindSlideshow, 95},
        {"music ignored without its flag", 1, 500, 0, 100, 1000, 0, 47},
        {"64-bit totals", 1, 0, 0, 0, big, 0, 0},
        {"64-bit done in phase 3", 3, 0, 0, 0, big, kKindSlideshow, 95},
        {"registry", 4, 0, 0, 0, 1000, 0, 96},
        {"INI", 5, 0, 0, 0, 1000, 0, 96},
        {"text edits", 6, 0, 0, 0, 1000, 0, 96},
        {"shortcuts", 7, 0, 0, 0, 1000, 0, 97},
        {"registrations and log", 8, 0, 0, 0, 1000, 0, 99},
        {"before the first phase", 0, 0, 0, 0, 1000, 0, 100},
        {"past the last phase", 9, 0, 0, 0, 1000, 0, 100},
    };
    for (const OverallCase& c : cases)
        EXPECT_EQ(OverallPercent(c.phase, c.amount, Totals(c.a, c.b, c.c), c.kind), c.expected) << c.what;
}

// The results fit percent / (100 / count) in whole numbers: with 4 slides a step is 25, so 24
// gives 0 and 25 gives 1. A count of 0 would divide by zero and 101 would make the step 0, so both
// give -1.
TEST(Progress, SlideForPercent) {
    EXPECT_EQ(SlideForPercent(24, 4), 0);
    EXPECT_EQ(SlideForPercent(25, 4), 1);
    EXPECT_EQ(SlideForPercent(50, 4), 2);
    EXPECT_EQ(SlideForPercent(75, 4), 3);
    EXPECT_EQ(SlideForPercent(99, 100), 99);
    EXPECT_EQ(SlideForPercent(50, 0), -1);
    EXPECT_EQ(SlideForPercent(50, 101), -1);
    EXPECT_EQ(SlideForPercent(50, 3), 1);  // 100 / 3 = 33
}

// One ProgressMemory goes through all the calls, so each expectation depends on the reports before
// it and the order of the calls matters.
TEST(Progress, BarsMoveOnlyWhenTheyGrow) {
    ProgressMemory m;
    ProgressTotals t = Totals(0, 0, 1000);
    ProgressMoves r = ProgressStep(m, 1, 0, 0, t, 0, 0);
    EXPECT_TRUE(r.MoveItem);  // 0 > -1 after the phase change
    EXPECT_EQ(r.Item, 0u);
    EXPECT_FALSE(r.MoveOverall);  // 0 is not above 0
    // 500 of 1000 bytes is 50 percent, and 50 * 95 / 100 = 47.
    r = ProgressStep(m, 1, 50, 500, t, 0, 0);
    EXPECT_TRUE(r.MoveItem);
    EXPECT_TRUE(r.MoveOverall);
    EXPECT_EQ(r.Overall, 47u);
    r = ProgressStep(m, 1, 50, 500, t, 0, 0);  // the same report again: nothing drawn
    EXPECT_FALSE(r.MoveItem);
    EXPECT_FALSE(r.MoveOverall);
    r = ProgressStep(m, 1, 40, 400, t, 0, 0);  // smaller: nothing moves back
    EXPECT_FALSE(r.MoveItem);
    EXPECT_FALSE(r.MoveOverall);
    // The smaller report alone would come to 40 * 95 / 100 = 38, but the memory keeps the highest
    // figure reached.
    EXPECT_EQ(m.OverallPercent, 47);
    r = ProgressStep(m, 4, 0, 0, t, 0, 0);  // a new phase: the item bar starts again
    EXPECT_TRUE(r.MoveItem);
    EXPECT_EQ(r.Item, 0u);
    EXPECT_EQ(r.Overall, 96u);
    EXPECT_EQ(ProgressStep(m, 7, 0, 0, t, 0, 0).Overall, 97u);
    EXPECT_EQ(ProgressStep(m, 8, 0, 0, t, 0, 0).Overall, 99u);
    // The phase is still 8, so the item bar moves on from 0 to 100 without a restart.
    EXPECT_EQ(ProgressStep(m, 8, 100, 0, t, 0, 0).Item, 100u);
}

TEST(Progress, MusicPhaseStartKeepsTheOverallBar) {
    ProgressMemory m;
    ProgressTotals t = Totals(0, 100, 1000);
    // All files are done but the music is not: 1000 * 100 / 3900 = 25, then 25 * 95 / 100 = 23.
    // Phase 2 at amount 0 gives the same 23, which is not above the remembered one, so the bar
    // stays.
    ProgressStep(m, 1, 100, 1000, t, kKindMusic, 0);
    EXPECT_EQ(m.OverallPercent, 23);
    ProgressMoves r = ProgressStep(m, 2, 0, 0, t, kKindMusic, 0);
    EXPECT_FALSE(r.MoveOverall);
    r = ProgressStep(m, 2, 10, 10, t, kKindMusic, 0);  // (1000 + 290) * 100 / 3900 = 33 -> 31
    EXPECT_TRUE(r.MoveOverall);
    EXPECT_EQ(r.Overall, 31u);
}

// Feeds every byte count from 0 to 100 and records only the calls that show a slide, so a slide
// shown twice would appear as an extra entry.
TEST(Progress, SlideshowOfFourImages) {
    ProgressMemory m;
    ProgressTotals t = Totals(0, 0, 100);
    std::vector<int32_t> shown;
    std::vector<uint32_t> at;
    for (uint32_t bytes = 0; bytes <= 100; bytes++) {
        ProgressMoves r = ProgressStep(m, 1, bytes, bytes, t, 0, 4);
        if (r.ShowSlide) {
            shown.push_back(r.Slide);
            // Records the overall percentage, not the byte count. Slide 1 comes at 27 bytes, where
            // 27 * 95 / 100 = 25, while 26 bytes still give 24.
            at.push_back(m.OverallPercent);
        }
    }
    // 100 percent with a step of 25 gives index 4, while the images are numbered 0 to 3.
    ProgressMoves r = ProgressStep(m, 9, 100, 0, t, 0, 4);  // the end: 100 %
    EXPECT_FALSE(r.ShowSlide);  // index 4 is past the last image
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(at, (std::vector<uint32_t>{0, 25, 50, 75}));
}

// Three slides at 0, 33 and 66 %, nothing new at 99 %; a jump from 10 to
// 70 % shows slide 2 and never slide 1; 101 names show nothing.
TEST(Progress, SlideThresholdsAndJumps) {
    ProgressTotals t = Totals(0, 0, 1000);
    // With three slides a step is 33. 340 bytes give 34 * 95 / 100 = 32, just short of slide 1,
    // and 350 give 33. In the same way 695 bytes give 65 and 700 give 66, where slide 2 begins.
    struct Step {
        uint32_t bytes;  // of 1000: overall = bytes / 10 * 95 / 100
        int32_t slide;   // -1: none shown
    };
    struct Case {
        int32_t count;
        std::vector<Step> steps;
    } cases[] = {
        {3, {{0, 0}, {340, -1}, {350, 1}, {400, -1}, {695, -1}, {700, 2}, {1000, -1}}},
        {3, {{0, 0}, {106, -1}, {737, 2}, {800, -1}, {1000, -1}}},
        {101, {{0, -1}, {500, -1}, {1000, -1}}},
        {0, {{0, -1}, {1000, -1}}},
    };
    for (const Case& c : cases) {
        // New for each case but kept across its steps, because whether a slide is shown depends on
        // the one shown before.
        ProgressMemory m;
        for (const Step& s : c.steps) {
            ProgressMoves r = ProgressStep(m, 1, 0, s.bytes, t, 0, c.count);
            // Slide counts only when ShowSlide is set, so a call that shows nothing is turned into
            // -1 to match the table.
            EXPECT_EQ(r.ShowSlide ? r.Slide : -1, s.slide) << c.count << " slides at " << s.bytes;
        }
        // Phase 8 is fixed at 99 percent. With three slides 99 / 33 = 3, one past the last index,
        // so nothing may be shown.
        ProgressMoves last = ProgressStep(m, 8, 100, 0, t, 0, c.count);  // 99 %
        EXPECT_EQ(m.OverallPercent, 99);
        EXPECT_FALSE(last.ShowSlide) << c.count << " slides at 99 %";
    }
}

}  // namespace

namespace {

// A header of 236 bytes with the words 200 to 228 set to 200 + i.
ByteString HeaderWithTotals() {
    ByteString h;
    uint8_t bytes[236] = {};
    // The words are big-endian, so the low byte is the fourth one. The eight words get different
    // values, and a read from a wrong offset shows up as a wrong number.
    for (uint32_t at = 200; at <= 228; at += 4) bytes[at + 3] = (uint8_t)(at - 150);  // 50, 54, ... 78
    bytes[224] = 1;  // C of a minimal installation above 24 bits: 0x0100004A
    h.AssignBytes(bytes, sizeof(bytes));
    return h;
}

// Type 1 takes its figures from one set of offsets; types 2 and 4 share the other set, at 204,
// 216, 220 and 228.
TEST(Progress, HeaderTotalsByInstallationType) {
    ByteString h = HeaderWithTotals();
    uint64_t space = 0;
    ProgressTotals t;
    HeaderTotals(h, 1, space, t);  // minimal: 200, 208, 212, 224
    EXPECT_EQ(space, 50u);
    EXPECT_EQ(t.Slides, 58u);
    EXPECT_EQ(t.Music, 62u);
    // The set top byte proves that the whole 32-bit word is read and not just its low part.
    EXPECT_EQ(t.Files, 0x0100004Au);
    for (uint32_t type : {2u, 4u}) {  // typical, and custom until the components page replaces them
        HeaderTotals(h, type, space, t);
        EXPECT_EQ(space, 54u);
        EXPECT_EQ(t.Slides, 66u);
        EXPECT_EQ(t.Music, 70u);
        EXPECT_EQ(t.Files, 78u);
    }
    // Three bytes cannot hold any of the totals. The outputs still carry 54 and 78 from the loop,
    // so the zeros show that they are cleared and not left alone.
    ByteString shortHeader;
    shortHeader.AssignBytes("abc", 3);
    HeaderTotals(shortHeader, 2, space, t);
    EXPECT_EQ(space, 0u);
    EXPECT_EQ(t.Files, 0u);
}

}  // namespace
