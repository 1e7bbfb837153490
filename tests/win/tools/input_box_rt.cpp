// Test fixture: the runtime's input box, shown for a person (or xdotool).
//
//   input_box_rt.exe SETUP.EXE OUT...
//
// Takes the dialog resources from SETUP.EXE (loaded as a data file) and, for
// each OUT in turn, shows the input box with the caption "Input Box Test"
// and the prompt "Type a word:" and writes what it sees into files beside
// OUT:
//   OUT.state   a watcher thread's lines: once the box is up "prompt=...",
//               "cancel-visible=0|1", "sysmenu=0|1", "focus-edit=0|1", then
//               "ok=0|1" at the start and at every change of OK's state
//               (before the first it sends the box OK's ID while OK is
//               still disabled, which must not close it);
//   OUT.result  "id=N" (the ID that closed the box) and "answer=..." (the
//               answer, "unchanged" unless OK stored one).
// Exit code 0, or 2 when the resources cannot be loaded.
#include <windows.h>

#include <cstdio>
#include <string>

#include "foundation/state/setup_state.h"
#include "resources/resource_ids.h"
#include "wizard/input_box.h"

namespace {

const char* const kCaption = "Input Box Test";
// The OUT of the box now shown; a new box comes only after the watcher has
// seen the last one go.
std::string g_out;
HANDLE g_watched;  // set by the watcher when it has seen the box close

void Append(const std::string& file, const std::string& line) {
    HANDLE f = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD n;
    std::string text = line + "\r\n";
    WriteFile(f, text.data(), (DWORD)text.size(), &n, nullptr);
    CloseHandle(f);
}

// Reports one box from outside the dialog's own code, until it closes.
void WatchBox(HWND box, const std::string& state) {
    Sleep(100);  // WM_INITDIALOG has run once the window is visible
    char prompt[256] = {};
    GetDlgItemTextA(box, IDC_INPUT_PROMPT, prompt, sizeof prompt);
    Append(state, std::string("prompt=") + prompt);
    Append(state, std::string("cancel-visible=") + (IsWindowVisible(GetDlgItem(box, IDCANCEL)) ? "1" : "0"));
    Append(state, std::string("sysmenu=") + ((GetWindowLongA(box, GWL_STYLE) & WS_SYSMENU) ? "1" : "0"));
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui);
    Append(state, std::string("focus-edit=") + (gui.hwndFocus == GetDlgItem(box, IDC_INPUT_EDIT) ? "1" : "0"));
    // OK's ID while OK is disabled, as another sender than the dialog
    // manager might send it: the box must stay open.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    int shown = -1;
    while (IsWindow(box)) {
        int enabled = IsWindowEnabled(GetDlgItem(box, IDOK)) ? 1 : 0;
        if (enabled != shown) {
            shown = enabled;
            Append(state, "ok=" + std::to_string(enabled));
        }
        Sleep(20);
    }
}

// The watcher thread: each box in turn.
DWORD WINAPI Watch(void*) {
    for (;;) {
        HWND box = nullptr;
        while (!(box = FindWindowA("#32770", kCaption))) Sleep(20);
        WatchBox(box, g_out + ".state");
        SetEvent(g_watched);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_Setup.ModuleInstance = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!g_Setup.ModuleInstance) return 2;
    g_watched = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr));
    for (int i = 2; i < argc; i++) {
        g_out = argv[i];
        ByteString answer("unchanged");
        int32_t id = ShowInputBox(nullptr, kCaption, "Type a word:", answer);
        Append(g_out + ".result", "id=" + std::to_string(id));
        Append(g_out + ".result", std::string("answer=") + answer.CStr());
        WaitForSingleObject(g_watched, 5000);
    }
    return 0;
}
