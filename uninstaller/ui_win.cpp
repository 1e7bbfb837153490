/*
 * Shows the uninstaller's message boxes and its progress window, with wording fetched through
 * UninstallTexts. The removal runs on the same thread as the window, so the window is painted and
 * moved on only while Pump empties the queue between reports. OpenProgress comes first, then
 * ShowProgress as often as needed, then CloseProgress, with g_Progress carrying the handles
 * between them. g_Buttons serves the confirmation alone, handing the button labels to a hook that
 * runs inside MessageBoxA.
 */
#include <windows.h>
#include <commctrl.h>

#include "fsutil/system_library.h"
#include "uninstaller/ui.h"
#include "uninstaller/uninstall_texts.h"

namespace {

const char kWindowClass[] = "ZelvanUninstaller";
const int kLabelId = 100, kBarId = 101;

struct ProgressWindow {
    // Borrowed, not copied: the object given to OpenProgress must live until the last ShowProgress
    // call.
    const UninstallTexts* texts = nullptr;
    HWND window = nullptr, label = nullptr, bar = nullptr;
} g_Progress;

// The confirmation's button texts, set by a hook when the box activates.
struct ButtonTexts {
    ByteString yes, no;
    HHOOK hook = nullptr;
} g_Buttons;

// MessageBoxA takes no labels for its buttons, so they are replaced when the first window on this
// thread activates, which is taken to be the box. The hook removes itself there, so windows
// activated later keep their own texts.
LRESULT CALLBACK ButtonHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND box = (HWND)wParam;
        if (g_Buttons.yes.Length) SetDlgItemTextA(box, IDYES, g_Buttons.yes.CStr());
        if (g_Buttons.no.Length) SetDlgItemTextA(box, IDNO, g_Buttons.no.CStr());
        UnhookWindowsHookEx(g_Buttons.hook);
        g_Buttons.hook = nullptr;
        return 0;
    }
    return CallNextHookEx(g_Buttons.hook, code, wParam, lParam);
}

// Returns as soon as the queue is empty instead of waiting for a message, otherwise the removal
// would stop here.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

LRESULT CALLBACK ProgressProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) return 0;  // the removal is not interrupted half-way
    return DefWindowProcA(w, msg, wParam, lParam);
}

}  // namespace

ByteString UninstallTexts::Text(int32_t index) const { return UninstallTextFor(parts, index, product.CStr()); }

bool AskConfirmation(const UninstallTexts& texts) {
    ByteString text = texts.Text(kTextConfirm), title = texts.Text(kTextTitle);
    g_Buttons.yes.Clear();
    g_Buttons.no.Clear();
    if (texts.parts) {
        g_Buttons.yes = UninstallTextFor(texts.parts, kTextYes, texts.product.CStr());
        // Only the label changes: the button keeps the id IDNO, so the test of the answer holds
        // with any wording.
        g_Buttons.no = UninstallTextFor(texts.parts, kTextCancel, texts.product.CStr());
        g_Buttons.hook = SetWindowsHookExA(WH_CBT, ButtonHook, nullptr, GetCurrentThreadId());
    }
    // No is the default button, so pressing Enter at once keeps the installation. A box that could
    // not be shown returns 0, which also counts as declined.
    int answer = MessageBoxA(nullptr, text.CStr(), title.CStr(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Still set only when no window was activated; otherwise ButtonHook has already removed the
    // hook and cleared the handle.
    if (g_Buttons.hook) UnhookWindowsHookEx(g_Buttons.hook);
    g_Buttons.hook = nullptr;
    return answer == IDYES;
}

void OpenProgress(const UninstallTexts& texts) {
    g_Progress.texts = &texts;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    InitCommonControlsAtRunTime();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProgressProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_WAIT);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
    const int width = 400, height = 120;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    ByteString title = texts.Text(kTextTitle), line = texts.Text(kTextRemoving);
    g_Progress.window = CreateWindowExA(WS_EX_DLGMODALFRAME, kWindowClass, title.CStr(), WS_CAPTION | WS_POPUP | WS_VISIBLE,
                                        x, y, width, height, nullptr, nullptr, instance, nullptr);
    // Without a window the removal still goes on: ShowProgress and CloseProgress both test the
    // handle.
    if (!g_Progress.window) return;
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    g_Progress.label = CreateWindowExA(0, "STATIC", line.CStr(), WS_CHILD | WS_VISIBLE, 12, 12, width - 30, 20,
                                       g_Progress.window, (HMENU)(INT_PTR)kLabelId, instance, nullptr);
    SendMessageA(g_Progress.label, WM_SETFONT, (WPARAM)font, 0);
    g_Progress.bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 12, 44, width - 30, 18,
                                     g_Progress.window, (HMENU)(INT_PTR)kBarId, instance, nullptr);
    // With a range of 0 to 100 the removal's percentage is used directly as the bar's position.
    SendMessageA(g_Progress.bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    UpdateWindow(g_Progress.window);
    // Draws the window now, before the first removal step keeps the thread busy.
    Pump();
}

void ShowProgress(int32_t textIndex, uint32_t percent) {
    if (!g_Progress.window) return;
    ByteString line = g_Progress.texts->Text(textIndex);
    SetWindowTextA(g_Progress.label, line.CStr());
    SendMessageA(g_Progress.bar, PBM_SETPOS, percent, 0);
    Pump();
}

void CloseProgress() {
    if (g_Progress.window) DestroyWindow(g_Progress.window);
    // Destroying the window destroyed the label and bar with it; cleared handles turn a late
    // ShowProgress into a no-op.
    g_Progress.window = g_Progress.label = g_Progress.bar = nullptr;
    Pump();
}

void ShowTextBox(const UninstallTexts& texts, int32_t textIndex, uint32_t icon) {
    ByteString text = texts.Text(textIndex), title = texts.Text(kTextTitle);
    MessageBoxA(nullptr, text.CStr(), title.CStr(), MB_OK | icon);
}

void ShowReport(const UninstallTexts& texts, const RemovalReport& report) {
    ByteString text = texts.Text(kTextDone), title = texts.Text(kTextTitle);
    if (report.scheduledCount) {
        text.Append("\r\n\r\n");
        text.Append(texts.Text(kTextRestart));
    }
    if (report.notRemovedCount) {
        text.Append("\r\n\r\n");
        text.Append(texts.Text(kTextNotRemoved));
        text.Append("\r\n");
        // A long list is cut: a message box taller than the screen hides its button.
        const uint32_t kMaxReport = 3000;
        if (report.notRemoved.Length > kMaxReport) {
            text.AppendBytes(report.notRemoved.Data, kMaxReport);
            text.Append("\r\n...");
        } else {
            text.Append(report.notRemoved);
        }
    }
    // Items waiting for the restart add a note but leave the information icon; only items that
    // stayed make it a warning.
    MessageBoxA(nullptr, text.CStr(), title.CStr(),
                MB_OK | (report.notRemovedCount ? MB_ICONWARNING : MB_ICONINFORMATION));
}
