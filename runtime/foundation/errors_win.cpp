// Message boxes and the exit path on Windows.
#include <windows.h>

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"

namespace {
WindowHandle (*g_PageOwnerFinder)() = nullptr;
}

void SetPageOwnerFinder(WindowHandle (*finder)()) { g_PageOwnerFinder = finder; }

WindowHandle ActiveOwnerWindow() {
    // A page of the wizard owns the box when there is one; otherwise the
    // main window (null before it exists, which gives a top-level box).
    if (g_PageOwnerFinder)
        if (WindowHandle page = g_PageOwnerFinder())
            if (IsWindow((HWND)page)) return page;
    return (WindowHandle)g_Setup.Window;
}

int32_t ShowMessage(WindowHandle owner, const char* text, const char* title, uint32_t style) {
    const char* caption = MessageTitle(title);
    if (g_Setup.Silent) {
        int32_t answer = SilentAnswer(style);
        LogMessageBox(text, answer, true);
        return answer;
    }
    if (!owner) owner = ActiveOwnerWindow();
    int32_t answer = MessageBoxA((HWND)owner, text ? text : "", caption, style);
    LogMessageBox(text, answer, false);
    return answer;
}

void FatalError(const char* text) {
    static bool inside = false;
    if (!inside) {
        inside = true;
        const char* title = g_Setup.WizardTitle.Length ? g_Setup.WizardTitle.CStr()
                                                        : g_Setup.WindowTitle.CStr();
        WindowHandle owner = ActiveOwnerWindow();
        ShowError(owner, FatalErrorText(text), title[0] ? title : nullptr);
    }
    ExitSetup(1);
}
