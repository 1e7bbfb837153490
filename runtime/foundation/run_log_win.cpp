/*
 * Asks Windows for an error code's message and trims its tail in place.
 */
#include <windows.h>

#include "foundation/run_log.h"

void RunLogSystemText(uint32_t code, char* out, uint32_t size) {
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, out,
                             size, nullptr);
    while (n && (out[n - 1] == '\r' || out[n - 1] == '\n' || out[n - 1] == ' ' || out[n - 1] == '.')) n--;
    // A failed lookup returns 0, so the text becomes empty.
    out[n < size ? n : size - 1] = 0;
}
