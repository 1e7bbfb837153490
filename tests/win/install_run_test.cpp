// UpdateProgress moving the bars of the progress page (10: the phase, 11:
// the whole run) through the wizard's bar mover; a recording mover stands
// in for the page's drawn bars.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/phases/install_run.h"
#include "foundation/state/setup_state.h"

namespace {

// The bars as the mover last set them (-1: never moved).
int g_bars[12];
void RecordBar(uint32_t control, uint32_t percent) {
    if (control < 12) g_bars[control] = (int)percent;
}

struct ProgressPage : ::testing::Test {
    HWND page = nullptr;
    SetupState saved;  // the fields this test changes, restored after it
    ProgressBarMover savedMover = nullptr;
    void SetUp() override {
        page = CreateWindowExA(0, "STATIC", "progress", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(page);
        for (int& b : g_bars) b = -1;
        savedMover = SetProgressBarMover(RecordBar);
        saved.Silent = g_Setup.Silent;
        g_Setup.Silent = 0;
        g_Setup.ProgressWindow = page;
        g_Setup.ProgressTotalFiles = 1000;
        g_Setup.ProgressTotalMusic = 0;
        g_Setup.ProgressTotalSlides = 0;
        g_Setup.Toc.PackageKind = 0;
        g_Setup.InstalledBytes = 0;
        ResetProgressShown();
    }
    void TearDown() override {
        g_Setup.Silent = saved.Silent;
        g_Setup.ProgressWindow = nullptr;
        g_Setup.InstallPhase = 0;
        g_Setup.ProgressTotalFiles = 0;
        if (page) DestroyWindow(page);
        SetProgressBarMover(savedMover);
        ResetProgressShown();
    }
    int Bar(int id) { return g_bars[id] < 0 ? 0 : g_bars[id]; }
};

TEST_F(ProgressPage, BarsFollowThePhases) {
    g_Setup.InstallPhase = 1;
    UpdateProgress(0, 0);
    UpdateProgress(50, 500);
    EXPECT_EQ(Bar(10), 50);
    EXPECT_EQ(Bar(11), 47);  // 500 * 100 / 1000 = 50, * 95 / 100
    UpdateProgress(40, 400);  // smaller figures do not move the bars back
    EXPECT_EQ(Bar(10), 50);
    EXPECT_EQ(Bar(11), 47);
    struct {
        uint32_t phase;
        int overall;
    } const later[] = {{4, 96}, {5, 96}, {6, 96}, {7, 97}, {8, 99}};
    for (const auto& p : later) {
        g_Setup.InstallPhase = p.phase;
        UpdateProgress(0, 0);
        EXPECT_EQ(Bar(10), 0) << "phase " << p.phase << ": the item bar starts again";
        EXPECT_EQ(Bar(11), p.overall) << "phase " << p.phase;
        UpdateProgress(30, 0);
        EXPECT_EQ(Bar(10), 30) << "phase " << p.phase;
    }
    UpdateProgress(100, 0);
    EXPECT_EQ(Bar(10), 100);
    g_Setup.InstallPhase = 9;  // past the last phase: the end
    UpdateProgress(100, 0);
    EXPECT_EQ(Bar(11), 100);
}

TEST_F(ProgressPage, SilentModeDrawsNothing) {
    g_Setup.Silent = 1;
    g_Setup.InstallPhase = 4;
    UpdateProgress(80, 0);
    EXPECT_EQ(g_bars[10], -1) << "no bar is moved";
    EXPECT_EQ(g_bars[11], -1);
    EXPECT_EQ(ProgressShown().Phase, 0u);  // nothing remembered either
}

}  // namespace
