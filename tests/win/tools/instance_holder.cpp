// Stands in for a running installer: holds the single-instance mutex named
// by argument 1 and shows a minimised top-level window of class
// "ZelvanInstaller" titled by argument 2. When the window is restored or
// maximised it writes "<exe>.front" beside itself. It writes "<exe>.ready"
// once both exist, and ends after 30 seconds.
#include <windows.h>

static char g_Front[MAX_PATH + 16];

static void Touch(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SIZE && (wp == SIZE_MAXIMIZED || wp == SIZE_RESTORED) && !IsIconic(w)) Touch(g_Front);
    if (m == WM_TIMER) PostQuitMessage(0);
    return DefWindowProcA(w, m, wp, lp);
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    char self[MAX_PATH], ready[MAX_PATH + 16];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    wsprintfA(g_Front, "%s.front", self);
    wsprintfA(ready, "%s.ready", self);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, argv[1]);
    if (!mutex) return 3;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZelvanInstaller";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("ZelvanInstaller", argv[2], WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           wc.hInstance, nullptr);
    if (!w) return 4;
    ShowWindow(w, SW_SHOWMINIMIZED);
    Touch(ready);
    SetTimer(w, 1, 30000, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    CloseHandle(mutex);
    return 0;
}
