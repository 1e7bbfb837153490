// PrintTextControl (pages/standard_page.h): a rich edit's text on the
// printer the user picks, one inch of margin on every side.
#include <windows.h>
#include <commdlg.h>
#include <richedit.h>

#include "foundation/byte_string.h"
#include "fsutil/system_library.h"
#include "wizard/pages/standard_page.h"

namespace {

// Prints a rich edit in two passes over one device context. MeasurePrintLayout asks the control
// where each page ends and records the character ranges; PrintOnContext then replays them, one
// printed page per range. Both passes build their request with RangeOn, so the rectangles used for
// measuring and printing are the same. PrintTextControl puts the print dialog in front and frees
// what it returns.
static const int kTwipsPerInch = 1440;

FORMATRANGE RangeOn(HDC dc, const PrintLayout& l) {
    FORMATRANGE fr = {};
    fr.hdc = dc;
    fr.hdcTarget = dc;
    fr.rc = l.Text;
    fr.rcPage = l.Page;
    return fr;
}

// Little-endian, as AppendU32LE stored it: bytes 2C 01 00 00 give 300. The top byte is widened to
// unsigned first, so that its shift cannot run into an int's sign bit.
int32_t WordAt(const ByteString& b, uint32_t at) {
    return (int32_t)(b.Data[at] | b.Data[at + 1] << 8 | b.Data[at + 2] << 16 | (uint32_t)b.Data[at + 3] << 24);
}

// The printing itself on printer context `dc`: the pages measured, then
// printed as one document.
bool PrintOnContext(HDC dc, HWND control, const char* documentName) {
    PrintLayout l;
    if (!MeasurePrintLayout(dc, control, l)) return false;
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = documentName;
    if (StartDocA(dc, &doc) <= 0) return false;
    FORMATRANGE fr = RangeOn(dc, l);
    for (int32_t i = 0; i < l.Pages(); i++) {
        StartPage(dc);
        SetMapMode(dc, MM_TEXT);
        // The text rectangle starts at 0,0, so the left and top margins come from this origin
        // alone.
        SetViewportOrgEx(dc, l.OriginX, l.OriginY, nullptr);
        fr.chrg.cpMin = l.First(i);
        fr.chrg.cpMax = l.End(i);
        SendMessageA(control, EM_FORMATRANGE, TRUE, (LPARAM)&fr);
        EndPage(dc);
    }
    EndDoc(dc);
    SendMessageA(control, EM_FORMATRANGE, FALSE, 0);
    return true;
}

}  // namespace

// Each page takes 8 bytes: page 2 has its first character at offset 16 and its end at 20.
int32_t PrintLayout::First(int32_t page) const { return WordAt(Ranges, (uint32_t)page * 8); }
int32_t PrintLayout::End(int32_t page) const { return WordAt(Ranges, (uint32_t)page * 8 + 4); }

bool MeasurePrintLayout(HDC dc, HWND control, PrintLayout& l) {
    l = PrintLayout();
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0) return false;
    // Pixels to twips: 4800 pixels at 600 dpi give 11520, which leaves 8640 for the text.
    l.Page.right = MulDiv(GetDeviceCaps(dc, HORZRES), kTwipsPerInch, dpiX);
    l.Page.bottom = MulDiv(GetDeviceCaps(dc, VERTRES), kTwipsPerInch, dpiY);
    l.Text.right = l.Page.right - 2 * kTwipsPerInch;
    l.Text.bottom = l.Page.bottom - 2 * kTwipsPerInch;
    if (l.Text.right <= 0 || l.Text.bottom <= 0) return false;
    // One inch from the paper's edge, the printer's unprintable border
    // taken off.
    l.OriginX = dpiX - GetDeviceCaps(dc, PHYSICALOFFSETX);
    l.OriginY = dpiY - GetDeviceCaps(dc, PHYSICALOFFSETY);
    LONG length = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    FORMATRANGE fr = RangeOn(dc, l);
    for (LONG first = 0; first < length;) {
        fr.chrg.cpMin = first;
        // -1 means up to the end of the text. The control returns where the next page starts, so
        // 5000 characters with 3000 fitting first give 0 to 3000, then 3000 to 5000 if the rest
        // fits.
        fr.chrg.cpMax = -1;
        LONG end = (LONG)SendMessageA(control, EM_FORMATRANGE, FALSE, (LPARAM)&fr);
        if (end <= first) break;  // no progress: the rest does not fit a page
        l.Ranges.AppendU32LE((uint32_t)first);
        l.Ranges.AppendU32LE((uint32_t)end);
        first = end;
    }
    // A null range makes the control drop the formatting data it cached for this device.
    SendMessageA(control, EM_FORMATRANGE, FALSE, 0);
    return true;
}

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
    // The dialog's memory handles and device context belong to the caller, and are released
    // whether or not printing succeeded.
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) DeleteDC(pd.hDC);
    return printed;
}
