// message_box_probe TITLE SECONDS: waits for a message box with the window
// title TITLE, prints its text on standard output, closes it with OK (or
// the first button it has) and exits 0; exits 1 when none appears in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Search {
    const char* title;
    HWND found;
};

BOOL CALLBACK Visit(HWND w, LPARAM p) {
    Search* s = (Search*)p;
    char cls[64], text[256];
    GetClassNameA(w, cls, sizeof(cls));
    GetWindowTextA(w, text, sizeof(text));
    if (std::strcmp(cls, "#32770") == 0 && std::strcmp(text, s->title) == 0 && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: message_box_probe TITLE SECONDS\n");
        return 2;
    }
    DWORD limit = GetTickCount() + (DWORD)std::atoi(argv[2]) * 1000;
    Search s = {argv[1], nullptr};
    while (!s.found && (int)(limit - GetTickCount()) > 0) {
        EnumWindows(Visit, (LPARAM)&s);
        if (!s.found) Sleep(100);
    }
    if (!s.found) {
        std::printf("no message box titled \"%s\"\n", argv[1]);
        return 1;
    }
    char text[1024] = "";
    GetDlgItemTextA(s.found, 0xFFFF, text, sizeof(text));  // the box's static text
    std::printf("%s\n", text);
    std::fflush(stdout);
    HWND ok = GetDlgItem(s.found, IDOK);
    PostMessageA(s.found, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), (LPARAM)ok);
    return 0;
}
