// Windows part of UpdateProgress: the bars of the progress page and the
// pending window messages.
#include <windows.h>
#include <commctrl.h>

#include "engine/progress.h"
#include "foundation/setup_state.h"

// Control numbers of the progress page's bars.
static const int kItemBar = 10;
static const int kOverallBar = 11;

static void MoveBar(int control, int32_t percent) {
    if (percent < 0 || !g_Setup.Progress.Window) return;
    HWND bar = GetDlgItem((HWND)g_Setup.Progress.Window, control);
    if (bar) SendMessageA(bar, PBM_SETPOS, (WPARAM)percent, 0);
}

void ShowProgressValues(int32_t itemPercent, int32_t overallPercent) {
    MoveBar(kItemBar, itemPercent);
    MoveBar(kOverallBar, overallPercent);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);  // keep WM_QUIT for the main loop
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
