// Value formatting: the Windows parts (locale, clock, temporary path, dialog
// controls, rich edit).
#include <windows.h>
#include <richedit.h>

#include "foundation/errors.h"
#include "text/value_format.h"
#include "text/window_text.h"

// Feeds the portable formatters with the user's decimal separator, the system's UTC clock and its
// temporary path, and moves text between windows and memory. GetControlText copies a control's
// text out; StreamRichText sends RTF in by letting the rich edit call RichTextIn until the text is
// used up.
void FormatSize(uint64_t bytes, ByteString& out) {
    char separator[10];
    ZeroMemory(separator, sizeof(separator));
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof(separator)) == 0)
        separator[0] = 0;
    separator[sizeof(separator) - 1] = 0;
    FormatSizeWith(bytes, separator, out);
}

CivilTime CurrentUtcTime() {
    SYSTEMTIME st;
    GetSystemTime(&st);
    CivilTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    return t;
}

char* MakeTempFileName(char* out, const char* extension) {
    char temp[MAX_PATH + 1];
    ZeroMemory(temp, sizeof(temp));
    DWORD n = GetTempPathA(MAX_PATH, temp);
    // A larger result means the path did not fit; the empty text makes TempNameFolder fall back to
    // "C:\".
    if (n > MAX_PATH) temp[0] = 0;
    ByteString folder;
    TempNameFolder(temp, folder);
    return MakeTempFileNameIn(out, folder.CStr(), extension, (int32_t)GetTickCount());
}

// The caller owns the new[] array, which is also stored in `out` when given. A missing control
// yields an empty string, not null.
char* GetControlText(void* dialog, int32_t control, char** out) {
    HWND item = GetDlgItem((HWND)dialog, control);
    int n = item ? GetWindowTextLengthA(item) : 0;
    char* text = new char[n + 1];
    if (!text) FatalOutOfMemory();
    text[0] = 0;
    if (n > 0) GetWindowTextA(item, text, n + 1);
    if (out) *out = text;
    return text;
}

struct RichTextCursor {
    ByteString* text;
    uint32_t position;
};

static DWORD CALLBACK RichTextIn(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    RichTextCursor* c = (RichTextCursor*)cookie;
    uint32_t left = c->text->Length - c->position;
    uint32_t n = wanted < 0 ? 0 : (uint32_t)wanted;
    // Once nothing is left, 0 bytes are given, which ends the stream.
    if (n > left) n = left;
    if (n) CopyMemory(buffer, c->text->Data + c->position, n);
    c->position += n;
    *given = (LONG)n;
    return 0;
}

intptr_t StreamRichText(void* richEdit, ByteString& text) {
    // The cursor can live on the stack because SendMessageA returns only after the streaming is
    // done.
    RichTextCursor cursor = {&text, 0};
    EDITSTREAM stream;
    stream.dwCookie = (DWORD_PTR)&cursor;
    stream.dwError = 0;
    stream.pfnCallback = RichTextIn;
    return (intptr_t)SendMessageA((HWND)richEdit, EM_STREAMIN, SF_RTF, (LPARAM)&stream);
}
