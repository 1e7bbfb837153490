// The system-information page (type 5): the report of the machine against
// the package's requirements in list box 15, the summary line in control 14
// (red or yellow when coloured summaries are on), and a button (4) that
// saves the report. Also the collection behind the please-wait box with its
// drawn bar, which the wizard's navigation uses too, so that the page and
// the navigation show one and the same report.
#include "engine/phases/system_report_win.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "resources/resource_ids.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"
#include "wizard/template_layout.h"

namespace {

enum : int {
    kMsgCollecting = 24,
    kMsgSystemInfoTitle = 26,
    kMsgColumnLabels = 27,  // 27 to 30 on controls 10 to 13
    kMsgSaveCaption = 60,
};
enum : int { kSaveButton = 4, kSummaryControl = 14, kReportList = 15 };

// The please-wait box's bar: where it is drawn at 96 dpi, and its colour.
const int32_t kBarX = 61, kBarY = 45, kBarWidth = 178, kBarHeight = 20;
const COLORREF kBarColour = RGB(50, 50, 255);

// The box repaints its bar after its own painting (the bar is drawn
// straight onto the box's client area).
INT_PTR CALLBACK CollectingBoxProc(HWND box, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(box, DWLP_USER, lParam);
        return TRUE;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(box, &ps);
        EndPaint(box, &ps);
        if (ProgressBar* bar = (ProgressBar*)GetWindowLongPtrA(box, DWLP_USER)) bar->Redraw();
        return TRUE;
    }
    return FALSE;
}

void MoveBar(int32_t percent, void* context) { ((ProgressBar*)context)->SetPosition(percent); }

int32_t Scaled(int32_t v, int32_t scale) { return (int32_t)((int64_t)v * scale / 1000); }

struct SystemInfoPage : StandardPage {
    // Title message 26, column labels 27 to 30 on controls 10 to 13, the
    // save caption (60) on button 4; the report (collected now unless the
    // navigation did so already) in list box 15 and its summary in control
    // 14; the page comes to the front.
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        InitStandard(window, kMsgSystemInfoTitle);
        for (int i = 0; i < 4; i++) SetTextFromMessage(window, 10 + i, kMsgColumnLabels + i);
        SetTextFromMessage(window, kSaveButton, kMsgSaveCaption);
        HWND list = Item(kReportList);
        CollectSystemInfoBehindBox(list);
        FillReportListBox(list);
        ShowSummary();
        if (OwnWindow) SetForegroundWindow(window);
        return true;
    }

    // The summary line by the counters; its colour only with coloured
    // summaries on. A summary message the package leaves empty keeps the
    // template's text, as every other text of the page.
    void ShowSummary() {
        HWND summary = Item(kSummaryControl);
        if (!summary) return;
        ByteString text;
        int32_t colour = -1;
        ReportSummaryText(text, &colour);
        if (text.Length) SetWindowTextA(summary, text.CStr());
        if ((g_Setup.Options & kOptSlideshowProgressLow) && colour >= 0)
            SetControlTextColour(this, summary, (uint32_t)colour);
    }

    bool OnButton(int id) override {
        if (id != kSaveButton) return false;
        SaveSystemReport(Window, nullptr);
        return true;
    }
};

}  // namespace

void CollectSystemInfoBehindBox(HWND listBox) {
    SetupState& s = g_Setup;
    if (s.SystemReportCollected) return;
    HWND box = s.Silent ? nullptr
                        : CreateDialogParamA((HINSTANCE)s.ModuleInstance, MAKEINTRESOURCEA(IDD_PLEASE_WAIT),
                                             (HWND)s.Window, CollectingBoxProc, 0);
    if (!box) {  // silent, or no box: the report still comes
        CollectSystemReport(nullptr, nullptr, listBox);
        return;
    }
    SetWindowTextA(box, s.WizardTitle.CStr());
    SetDlgItemTextA(box, IDC_WAIT_TEXT, s.Message(kMsgCollecting, ""));
    // The bar's place scales with the screen's dots per inch whatever the
    // package's scaling setting: the box is a dialog resource, which does.
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    int32_t scale = ComputeDpiScale(dpi, true);
    ProgressBar bar;
    bool drawn = bar.Create(box, Scaled(kBarX, scale), Scaled(kBarY, scale), Scaled(kBarWidth, scale),
                            Scaled(kBarHeight, scale), kBarColour, kBarBlocks) == kBarOk;
    if (drawn) SetWindowLongPtrA(box, DWLP_USER, (LONG_PTR)&bar);
    ShowWindow(box, SW_SHOW);
    UpdateWindow(box);
    CollectSystemReport(drawn ? MoveBar : nullptr, drawn ? &bar : nullptr, listBox);
    SetWindowLongPtrA(box, DWLP_USER, 0);
    bar.Release();
    DestroyWindow(box);
}

bool CollectedSystemInfoToShow() {
    CollectSystemInfoBehindBox(nullptr);
    return SystemInfoToShow();
}

WizardPage* NewSystemInfoPage() { return new SystemInfoPage; }
