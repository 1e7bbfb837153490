// Catches the message boxes that the code under test shows on this thread:
// records each box's caption and text and presses its default button, so
// that a test can run a non-silent path and check what the user would see.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CaughtBox {
    std::string caption;
    std::string text;
};

class MessageCatcher {
  public:
    MessageCatcher() {
        Current() = this;
        hook_ = SetWindowsHookExA(WH_CBT, Proc, nullptr, GetCurrentThreadId());
    }
    ~MessageCatcher() {
        if (hook_) UnhookWindowsHookEx(hook_);
        Current() = nullptr;
    }
    bool Hooked() const { return hook_ != nullptr; }
    std::vector<CaughtBox> boxes;

  private:
    HHOOK hook_ = nullptr;
    static MessageCatcher*& Current() {
        static MessageCatcher* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        MessageCatcher* self = Current();
        if (code == HCBT_ACTIVATE && self) {
            HWND box = (HWND)wParam;
            char cls[32] = {}, caption[256] = {}, text[1024] = {};
            GetClassNameA(box, cls, sizeof cls);
            if (lstrcmpA(cls, "#32770") == 0) {
                GetWindowTextA(box, caption, sizeof caption);
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                self->boxes.push_back({caption, text});
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            }
        }
        return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
    }
};
