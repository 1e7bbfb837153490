// wintree_fixture: a small window for the tests of the wintree tool.
// The main window (class "WintreeFixture", title "Wintree Fixture", client
// area at 100,80 on the screen) holds an edit (101, focused), an auto check
// box "Remember" (102), a button "Apply" (103) that sets the static 104 to
// "applied N: <edit text>", a disabled button "Locked" (105), a hidden
// static (106), a button "Ask" (107) that asks "Keep the changes?" in a Yes/No
// message box titled "Fixture Question" and sets 104 to "answer yes" or
// "answer no", and a static 300. An owned popup without a caption (class
// "WintreeFixturePage", at 20,150 in the main window's client area, 300x80)
// holds a button "Next" (201) that sets its static 202 from "page one" to
// "page two", and another static 300. Closing the main window ends the
// program with exit code 10 plus the check box's state.
#include <windows.h>

#include <cstdio>

namespace {

HWND g_main, g_page;
int g_applied;

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, w, h, parent, (HMENU)(INT_PTR)id,
                           GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wp) != BN_CLICKED) break;
        if (LOWORD(wp) == 103) {
            char text[200] = "", line[256];
            GetDlgItemTextA(w, 101, text, sizeof(text));
            std::snprintf(line, sizeof(line), "applied %d: %s", ++g_applied, text);
            SetDlgItemTextA(w, 104, line);
            return 0;
        }
        if (LOWORD(wp) == 107) {
            int answer = MessageBoxA(w, "Keep the changes?", "Fixture Question", MB_YESNO);
            SetDlgItemTextA(w, 104, answer == IDYES ? "answer yes" : "answer no");
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(10 + (int)IsDlgButtonChecked(w, 102));
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

LRESULT CALLBACK PageProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == 201 && HIWORD(wp) == BN_CLICKED) {
        SetDlgItemTextA(w, 202, "page two");
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

ATOM Register(const char* name, WNDPROC proc) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

}  // namespace

int main() {
    if (!Register("WintreeFixture", MainProc) || !Register("WintreeFixturePage", PageProc)) return 3;
    // The window rectangle that puts the client area at 100,80, 420x300.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT r = {100, 80, 520, 380};
    AdjustWindowRect(&r, style, FALSE);
    g_main = CreateWindowExA(0, "WintreeFixture", "Wintree Fixture", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!g_main) return 3;
    HWND edit = Child(g_main, "EDIT", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 101, 10, 10, 200, 24);
    Child(g_main, "BUTTON", "Remember", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 102, 220, 10, 120, 24);
    Child(g_main, "BUTTON", "Apply", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 103, 10, 44, 90, 26);
    Child(g_main, "STATIC", "idle", WS_VISIBLE, 104, 110, 48, 300, 20);
    HWND locked = Child(g_main, "BUTTON", "Locked", WS_VISIBLE | BS_PUSHBUTTON, 105, 10, 80, 90, 26);
    EnableWindow(locked, FALSE);
    Child(g_main, "STATIC", "hidden", 0, 106, 110, 84, 100, 20);
    Child(g_main, "BUTTON", "Ask", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 107, 10, 114, 90, 26);
    Child(g_main, "STATIC", "main 300", WS_VISIBLE, 300, 110, 118, 100, 20);
    ShowWindow(g_main, SW_SHOW);
    UpdateWindow(g_main);

    POINT at = {20, 150};
    ClientToScreen(g_main, &at);
    g_page = CreateWindowExA(0, "WintreeFixturePage", "", WS_POPUP | WS_BORDER, at.x, at.y, 300, 80, g_main,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!g_page) return 3;
    Child(g_page, "BUTTON", "Next", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 201, 10, 10, 90, 26);
    Child(g_page, "STATIC", "page one", WS_VISIBLE, 202, 110, 14, 150, 20);
    Child(g_page, "STATIC", "page 300", WS_VISIBLE, 300, 110, 44, 150, 20);
    ShowWindow(g_page, SW_SHOWNOACTIVATE);
    SetForegroundWindow(g_main);
    SetFocus(edit);

    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return (int)m.wParam;
}
