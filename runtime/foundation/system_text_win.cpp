/*
 * Takes message texts from FormatMessageA and the prompt's owner from GetActiveWindow, which sees
 * just the calling thread's windows.
 */
#include <windows.h>

#include "foundation/system_text.h"

bool SystemErrorText(uint32_t code, ByteString& out) {
    char text[512];
    // Inserts are ignored because no arguments are passed for them.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof(text), nullptr);
    while (n && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) n--;
    if (n == 0) return false;
    out.AssignBytes(text, n);
    return true;
}

WindowHandle ActivePromptOwner() { return (WindowHandle)GetActiveWindow(); }
