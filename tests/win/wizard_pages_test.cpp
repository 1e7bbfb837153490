// The driver's page classes on real windows: UpdateProgress moving the
// drawn bars of the active page through the wizard's mover, the progress
// page's one-bar and two-bar layouts and its hold on ProgressWindow, and the
// page factory's classes. Pages are drawn on a stand-in main window (the
// background on, templates without WS_VISIBLE), so no page window of its
// own has to be withdrawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phases/run_progress.h"
#include "format/toc_bits.h"
#include "foundation/state/setup_state.h"
#include "fsutil/system_library.h"
#include "package/resource_records.h"
#include "tests/host/template_bytes.h"
#include "wizard/page_engine.h"
#include "wizard/wizard.h"

namespace {

using templatebytes::Bytes;

// One control of a test page, filled by brace lists, so the order of the fields here is the order
// of the values in each list. Kind 12 is a drawn bar, which the tests look up with
// FindProgressBar; the other kinds are looked up as child windows of `main`.
struct Ctl {
    uint32_t style, kind, id;
    int32_t x, y, w, h;
    std::string text;
};
const uint32_t kChild = WS_CHILD | WS_VISIBLE;

// A version-5 template drawn on the main window (no WS_VISIBLE).
ByteString Template(const std::vector<Ctl>& controls) {
    // The values follow each other without names or padding, so their order and widths are the
    // format. The control count must precede the controls and match them.
    Bytes t;
    t.Raw("RTT").U32(5).U32(0);
    t.U32(WS_POPUP).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0).U32(420).U32(260);
    t.U16(8).U16(0).Text("MS Sans Serif").Text("page");
    t.U32((uint32_t)controls.size());
    for (const Ctl& c : controls) {
        t.U32(c.style).U32(0).U32(c.kind).U32(0).U32(c.id);
        // Signed coordinates are stored by bit pattern, so a negative value would survive the
        // cast.
        t.U32((uint32_t)c.x).U32((uint32_t)c.y).U32((uint32_t)c.w).U32((uint32_t)c.h);
        t.U32(c.kind == 12 ? 0x00800000u : 0x1000000u).U32(0x3000000u).U32(0).Text(c.text).U32((uint32_t)-2);
    }
    return t.Get();
}

// The progress page's controls: label 21 between the item bar (10) and the
// overall bar (11), Cancel.
const std::vector<Ctl> kProgressControls = {
    {kChild, 1, 20, 10, 10, 300, 16, "status"},
    {1, 12, 10, 10, 40, 300, 20, ""},
    {kChild, 1, 21, 10, 70, 300, 16, "label"},
    {1, 12, 11, 10, 100, 200, 24, ""},
    {kChild | BS_PUSHBUTTON, 2, 2, 300, 200, 75, 23, "Cancel"},
};

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PageWindowProc(w, m, wp, lp); }

// One main window serves the whole suite, while the state in g_Setup is set before each test and
// put back after it. A test builds its page on `main`, then reads the bars from the page object
// and the other controls from the window.
struct WizardPages : ::testing::Test {
    static HWND main;
    static void SetUpTestSuite() {
        InitCommonControlsAtRunTime();
        g_Setup.ModuleInstance = GetModuleHandleA(nullptr);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = (HINSTANCE)g_Setup.ModuleInstance;
        wc.lpszClassName = "WizardPagesTestMain";
        RegisterClassA(&wc);
        // The window has to be visible: IsWindowVisible also checks the parents, so label 21 would
        // count as hidden in both layouts otherwise.
        main = CreateWindowExA(0, "WizardPagesTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, wc.hInstance, nullptr);
    }
    static void TearDownTestSuite() {
        DestroyWindow(main);
        main = nullptr;
    }
    // Saved because the layout tests switch kOptTwoProgressBars on or off.
    uint32_t savedOptions = 0;
    uint8_t savedSilent = 0;
    void SetUp() override {
        ASSERT_NE(nullptr, main);
        savedOptions = g_Setup.Options;
        savedSilent = g_Setup.Silent;
        g_Setup.Window = main;
        g_Setup.Silent = 0;
        g_Setup.Toc.BackgroundOptions = kBgEnabled;
        g_Setup.CurrentPageIndex = -1;
        InitWizard();
    }
    void TearDown() override {
        // The page is closed first, while its record, the main window and the options are still in
        // place; only then are the records deleted and the globals reset.
        if (WizardPage* p = ActivePage()) ClosePage(p, true);
        DestroyClosingPage(true);
        // The list holds plain pointers to records the tests made with new, so each is deleted
        // through its real type before the list is cleared.
        for (int32_t i = 0; i < g_Setup.Res.Pages.Count; i++) delete (PageRecord*)g_Setup.Res.Pages.At(i);
        g_Setup.Res.Pages.Clear();
        g_Setup.Window = nullptr;
        g_Setup.ProgressWindow = nullptr;
        g_Setup.Toc.BackgroundOptions = 0;
        g_Setup.Options = savedOptions;
        g_Setup.Silent = savedSilent;
        g_Setup.CurrentPageIndex = -1;
        g_Setup.InstallPhase = 0;
        g_Setup.ProgressTotalFiles = 0;
        SetProgressBarMover(nullptr);
        ResetProgressShown();
    }
    // Builds the page of `type` with the factory's class; the progress
    // page's install timer is stopped at once (nothing here pumps messages
    // before that).
    WizardPage* Build(uint32_t type, const std::vector<Ctl>& controls) {
        PageRecord* r = new PageRecord;
        r->Template = Template(controls);
        r->Type = type;
        // The index -1 appends. From here the record belongs to the list, and TearDown deletes it.
        g_Setup.Res.Pages.Insert(r, -1);
        WizardPage* page = CreatePageForType(type);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(kPageBuilt, BuildPage(page, type, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
        KillTimer(main, 1);
        return page;
    }
};
HWND WizardPages::main = nullptr;

// Follows both bars through a change of phase: the item bar falls from 50 to 30, while the overall
// bar only rises, from 47 to 96.
TEST_F(WizardPages, UpdateProgressMovesTheActivePagesDrawnBars) {
    WizardPage* page = Build(30, {{1, 12, 10, 10, 40, 300, 20, ""}, {1, 12, 11, 10, 100, 300, 20, ""}});
    ASSERT_EQ(page, ActivePage());
    ProgressBar* item = FindProgressBar(page, 10);
    ProgressBar* overall = FindProgressBar(page, 11);
    ASSERT_TRUE(item && overall);
    g_Setup.ProgressTotalFiles = 1000;
    g_Setup.InstallPhase = 1;
    ResetProgressShown();
    UpdateProgress(0, 0);
    // 500 of 1000 files is half of the files' share of 95, that is 47.5, which the bar holds as
    // 47.
    UpdateProgress(50, 500);
    EXPECT_EQ(item->Position, 50);
    EXPECT_EQ(overall->Position, 47);  // 50 of the files' 95
    g_Setup.InstallPhase = 4;
    // The file count is 0 here, yet the overall bar must stand beyond the 95 of the files, since
    // that phase is over.
    UpdateProgress(30, 0);
    EXPECT_EQ(item->Position, 30) << "the item bar starts again in a new phase";
    EXPECT_EQ(overall->Position, 96);
}

// The overall bar starts at top 100 with 200 by 24 and must end at the item bar's top 40 with 300
// by 20. Both start at left 10, so the top and the size show the move.
TEST_F(WizardPages, ProgressPageShowsOneBarInTheItemBarsPlace) {
    // Cleared before Build, as the layout is checked right after the page is built.
    g_Setup.Options &= ~kOptTwoProgressBars;
    WizardPage* page = Build(13, kProgressControls);
    ProgressBar* item = FindProgressBar(page, 10);
    ProgressBar* overall = FindProgressBar(page, 11);
    ASSERT_TRUE(item && overall);
    EXPECT_TRUE(item->Flags & kBarHidden);
    EXPECT_FALSE(overall->Flags & kBarHidden);
    EXPECT_EQ(overall->Left, item->Left);
    EXPECT_EQ(overall->Top, item->Top);
    EXPECT_EQ(overall->Width(), 300);
    EXPECT_EQ(overall->Height(), 20);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, 21))) << "the label of the two bars is hidden";
    EXPECT_EQ(g_Setup.ProgressWindow, (void*)main) << "the run reports to the page";
}

// With the option set, both bars keep the template's places: tops 40 and 100, and the overall bar
// its own width of 200.
TEST_F(WizardPages, ProgressPageKeepsTwoBarsWhenAsked) {
    g_Setup.Options |= kOptTwoProgressBars;
    WizardPage* page = Build(13, kProgressControls);
    ProgressBar* item = FindProgressBar(page, 10);
    ProgressBar* overall = FindProgressBar(page, 11);
    ASSERT_TRUE(item && overall);
    EXPECT_FALSE(item->Flags & kBarHidden);
    EXPECT_FALSE(overall->Flags & kBarHidden);
    EXPECT_NE(overall->Top, item->Top);
    EXPECT_EQ(overall->Width(), 200);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, 21)));
}

TEST_F(WizardPages, CustomPageCaptionsFollowTheSequence) {
    // Record 0 a custom page, record 1 the progress page: Next reads
    // message 3; messages left empty keep the template's text.
    g_Setup.MessageTable[3].Assign("&Install");
    // A different text from entry 3, so that the check on the button shows which entry was read.
    g_Setup.MessageTable[4].Assign("&Next >");
    PageRecord* progress = new PageRecord;
    progress->Template = Template(kProgressControls);
    progress->Type = 13;
    // Makes record 0 the current page before it is built, so that the progress page is the one
    // that follows.
    g_Setup.CurrentPageIndex = 0;
    std::vector<Ctl> buttons = {{kChild | BS_PUSHBUTTON, 2, 1, 10, 10, 75, 23, "Next"},
                                {kChild | BS_PUSHBUTTON, 2, 3, 90, 10, 75, 23, "Back"}};
    PageRecord* first = new PageRecord;
    first->Template = Template(buttons);
    first->Type = 30;
    // Both records go in before BuildPage, the custom page first. The fixture's Build would add
    // one record and build its page at once, before a next page existed.
    g_Setup.Res.Pages.Insert(first, -1);
    g_Setup.Res.Pages.Insert(progress, -1);
    WizardPage* page = CreatePageForType(30);
    ASSERT_EQ(kPageBuilt, BuildPage(page, 30, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    char text[64] = "";
    GetDlgItemTextA(main, 1, text, sizeof(text));
    EXPECT_STREQ(text, "&Install");
    GetDlgItemTextA(main, 3, text, sizeof(text));
    EXPECT_STREQ(text, "Back") << "an empty message keeps the template's caption";
    // TearDown leaves the message table alone, so the two entries are emptied here to keep them
    // from later tests.
    g_Setup.MessageTable[3].Clear();
    g_Setup.MessageTable[4].Clear();
}

}  // namespace
