// The print layout of the license and readme pages on a metafile device
// context (there is no printer under Wine): the page and text rectangles
// with their two-inch reduction, the one-inch origin, and the pages as the
// control lays the text out, one after the other, the whole text covered,
// the measuring stopped when a page takes nothing. The control is a
// stand-in that answers EM_FORMATRANGE with a fixed number of characters
// per page (Wine's rich edit measures nothing) and records the rectangles
// it was given.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include "wizard/pages/standard_page.h"

namespace {

struct Formatter {
    LONG length = 0;      // WM_GETTEXTLENGTH
    LONG perPage = 0;     // characters a page takes (0: none)
    int measured = 0;     // EM_FORMATRANGE calls that measure
    int rendered = 0;     // ... that render
    int released = 0;     // ... that release the cache (lParam 0)
    RECT rc = {}, rcPage = {};
};
Formatter g_Formatter;

LRESULT CALLBACK FormatterProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Formatter& f = g_Formatter;
    if (m == WM_GETTEXTLENGTH) return f.length;
    if (m != EM_FORMATRANGE) return DefWindowProcA(w, m, wp, lp);
    if (!lp) {
        f.released++;
        return 0;
    }
    const FORMATRANGE* fr = (const FORMATRANGE*)lp;
    (wp ? f.rendered : f.measured)++;
    f.rc = fr->rc;
    f.rcPage = fr->rcPage;
    LONG end = fr->chrg.cpMin + f.perPage;
    return end < f.length ? end : f.length;
}

struct Stand {
    HWND window = nullptr;
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    Stand(LONG length, LONG perPage) {
        g_Formatter = Formatter();
        g_Formatter.length = length;
        g_Formatter.perPage = perPage;
        WNDCLASSA c = {};
        c.lpfnWndProc = FormatterProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "ZelvanPrintStandIn";
        RegisterClassA(&c);
        window = CreateWindowExA(0, c.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, c.hInstance, nullptr);
    }
    ~Stand() {
        if (window) DestroyWindow(window);
        if (dc) DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    }
};

TEST(PrintLayout, OneInchMarginsAroundTheText) {
    Stand s(300, 1000);
    ASSERT_TRUE(s.window && s.dc);
    PrintLayout l;
    ASSERT_TRUE(MeasurePrintLayout(s.dc, s.window, l));
    int dpiX = GetDeviceCaps(s.dc, LOGPIXELSX), dpiY = GetDeviceCaps(s.dc, LOGPIXELSY);
    const RECT page = {0, 0, MulDiv(GetDeviceCaps(s.dc, HORZRES), 1440, dpiX),
                       MulDiv(GetDeviceCaps(s.dc, VERTRES), 1440, dpiY)};
    EXPECT_TRUE(EqualRect(&l.Page, &page));
    const RECT text = {0, 0, page.right - 2880, page.bottom - 2880};
    EXPECT_TRUE(EqualRect(&l.Text, &text)) << l.Text.right << "x" << l.Text.bottom;
    EXPECT_EQ(l.OriginX, dpiX - GetDeviceCaps(s.dc, PHYSICALOFFSETX));
    EXPECT_EQ(l.OriginY, dpiY - GetDeviceCaps(s.dc, PHYSICALOFFSETY));
    // The control measured in the text rectangle of that page.
    EXPECT_TRUE(EqualRect(&g_Formatter.rc, &text));
    EXPECT_TRUE(EqualRect(&g_Formatter.rcPage, &page));
    ASSERT_EQ(l.Pages(), 1);
    EXPECT_EQ(l.First(0), 0);
    EXPECT_EQ(l.End(0), 300);
    EXPECT_EQ(g_Formatter.rendered, 0) << "measuring renders nothing";
    EXPECT_GE(g_Formatter.released, 1) << "the formatting cache is released";
}

TEST(PrintLayout, PagesFollowEachOtherToTheEnd) {
    Stand s(4500, 1000);
    ASSERT_TRUE(s.window && s.dc);
    PrintLayout l;
    ASSERT_TRUE(MeasurePrintLayout(s.dc, s.window, l));
    const LONG want[][2] = {{0, 1000}, {1000, 2000}, {2000, 3000}, {3000, 4000}, {4000, 4500}};
    ASSERT_EQ(l.Pages(), 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(l.First(i), want[i][0]) << "page " << i;
        EXPECT_EQ(l.End(i), want[i][1]) << "page " << i;
    }
    EXPECT_EQ(g_Formatter.measured, 5) << "no page measured past the end";
}

TEST(PrintLayout, APageThatTakesNothingEndsTheMeasuring) {
    Stand s(4500, 0);
    ASSERT_TRUE(s.window && s.dc);
    PrintLayout l;
    ASSERT_TRUE(MeasurePrintLayout(s.dc, s.window, l));
    EXPECT_EQ(l.Pages(), 0);
    EXPECT_EQ(g_Formatter.measured, 1);
}

TEST(PrintLayout, AnEmptyTextHasNoPages) {
    Stand s(0, 1000);
    ASSERT_TRUE(s.window && s.dc);
    PrintLayout l;
    ASSERT_TRUE(MeasurePrintLayout(s.dc, s.window, l));
    EXPECT_EQ(l.Pages(), 0);
    EXPECT_EQ(g_Formatter.measured, 0);
}

}  // namespace
