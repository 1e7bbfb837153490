// box_answer TITLE SECONDS BUTTON: waits for a message box with the window
// title TITLE, prints its text and then the texts of its Yes and No buttons
// (one line each, "-" for a missing button), presses the button with the
// dialog ID BUTTON (1 OK, 6 Yes, 7 No) and exits 0; exits 1 when no such
// box appears in time.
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

void PrintButton(HWND box, int id) {
    char text[256] = "-";
    HWND b = GetDlgItem(box, id);
    if (b) GetWindowTextA(b, text, sizeof(text));
    std::printf("%s\n", text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: box_answer TITLE SECONDS BUTTON\n");
        return 2;
    }
    DWORD limit = GetTickCount() + (DWORD)std::atoi(argv[2]) * 1000;
    int button = std::atoi(argv[3]);
    Search s = {argv[1], nullptr};
    while (!s.found && (int)(limit - GetTickCount()) > 0) {
        EnumWindows(Visit, (LPARAM)&s);
        if (!s.found) Sleep(100);
    }
    if (!s.found) {
        std::printf("no message box titled \"%s\"\n", argv[1]);
        return 1;
    }
    Sleep(200);  // the box sets its button texts while it activates
    char text[4096] = "";
    GetDlgItemTextA(s.found, 0xFFFF, text, sizeof(text));  // the box's static text
    std::printf("%s\n", text);
    PrintButton(s.found, IDYES);
    PrintButton(s.found, IDNO);
    std::fflush(stdout);
    HWND b = GetDlgItem(s.found, button);
    PostMessageA(s.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)b);
    return 0;
}
