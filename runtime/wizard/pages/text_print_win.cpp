// PrintTextControl (pages/standard_page.h): a rich edit's text on the
// printer the user picks, one inch of margin on every side.
#include <windows.h>
#include <commdlg.h>
#include <richedit.h>

#include "foundation/byte_string.h"
#include "fsutil/system_library.h"
#include "wizard/pages/standard_page.h"

namespace {

static const int kTwipsPerInch = 1440;

// The printing itself on printer context `dc`: the pages measured by the
// control, then printed as one document.
bool PrintOnContext(HDC dc, HWND control, const char* documentName) {
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0) return false;
    FORMATRANGE fr = {};
    fr.hdc = dc;
    fr.hdcTarget = dc;
    fr.rcPage.right = MulDiv(GetDeviceCaps(dc, HORZRES), kTwipsPerInch, dpiX);
    fr.rcPage.bottom = MulDiv(GetDeviceCaps(dc, VERTRES), kTwipsPerInch, dpiY);
    fr.rc.right = fr.rcPage.right - 2 * kTwipsPerInch;
    fr.rc.bottom = fr.rcPage.bottom - 2 * kTwipsPerInch;
    if (fr.rc.right <= 0 || fr.rc.bottom <= 0) return false;
    // One inch from the paper's edge, the printer's unprintable border
    // taken off.
    int originX = dpiX - GetDeviceCaps(dc, PHYSICALOFFSETX);
    int originY = dpiY - GetDeviceCaps(dc, PHYSICALOFFSETY);

    // Measure: each page's first and end character.
    LONG length = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    ByteString pages;  // pairs of u32: first, end
    LONG first = 0;
    while (first < length) {
        fr.chrg.cpMin = first;
        fr.chrg.cpMax = -1;
        LONG end = (LONG)SendMessageA(control, EM_FORMATRANGE, FALSE, (LPARAM)&fr);
        if (end <= first) break;  // no progress: the rest does not fit a page
        pages.AppendU32LE((uint32_t)first);
        pages.AppendU32LE((uint32_t)end);
        first = end;
    }
    SendMessageA(control, EM_FORMATRANGE, FALSE, 0);

    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = documentName;
    if (StartDocA(dc, &doc) <= 0) return false;
    for (uint32_t at = 0; at + 8 <= pages.Length; at += 8) {
        StartPage(dc);
        SetMapMode(dc, MM_TEXT);
        SetViewportOrgEx(dc, originX, originY, nullptr);
        fr.chrg.cpMin = (LONG)(pages.Data[at] | pages.Data[at + 1] << 8 | pages.Data[at + 2] << 16 | pages.Data[at + 3] << 24);
        fr.chrg.cpMax = (LONG)(pages.Data[at + 4] | pages.Data[at + 5] << 8 | pages.Data[at + 6] << 16 | pages.Data[at + 7] << 24);
        SendMessageA(control, EM_FORMATRANGE, TRUE, (LPARAM)&fr);
        EndPage(dc);
    }
    EndDoc(dc);
    SendMessageA(control, EM_FORMATRANGE, FALSE, 0);
    return true;
}

}  // namespace

bool PrintTextControl(HWND owner, HWND control, const char* documentName) {
    if (!control) return false;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nCopies = 1;
    pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 0xFFFF;
    if (!SystemPrintDlg(&pd)) return false;
    bool printed = pd.hDC && PrintOnContext(pd.hDC, control, documentName);
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) DeleteDC(pd.hDC);
    return printed;
}
