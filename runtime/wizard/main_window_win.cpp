// The main window and its procedure: the show-page message builds the page
// of a type, the background is painted from the off-screen bitmap, the
// About box comes from the system menu, a close asks the exit question,
// and while the active page is drawn on the main window its messages go to
// the page window procedure.
#include <windows.h>

#include "wizard/main_window.h"

#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "graphics/background.h"
#include "resources/resource_ids.h"
#include "wizard/page_engine.h"
#include "wizard/wizard.h"

const char* const kMainWindowClass = "ZelvanInstaller";
const char* const kMsgGraphicsFailed = "Graphics initialization failed";
static const char* const kMsgPageFailed = "Couldn't create the wizard page.";

namespace {

WizardPage* g_ShownPage = nullptr;  // the owner slot of the page last built

// The desktop's work area, or the desktop window's rectangle when the work
// area cannot be read.
LayoutRect WorkArea() {
    RECT r;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) GetWindowRect(GetDesktopWindow(), &r);
    LayoutRect l;
    l.Left = r.left;
    l.Top = r.top;
    l.Right = r.right;
    l.Bottom = r.bottom;
    return l;
}

MainWindowLayout CurrentLayout() {
    return ComputeMainWindowLayout(g_Setup.Toc.BackgroundOptions, g_Setup.Toc.LauncherMode != 0, WorkArea(),
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// The background's rectangle for the layout: a windowed main window gives
// its client rectangle.
BackgroundArea AreaFor(HWND window, const MainWindowLayout& l) {
    BackgroundArea a;
    if (l.BackgroundIsClientArea) {
        RECT c;
        GetClientRect(window, &c);
        a.Left = c.left;
        a.Top = c.top;
        a.Right = c.right;
        a.Bottom = c.bottom;
    } else {
        a.Left = l.Rect.Left;
        a.Top = l.Rect.Top;
        a.Right = l.Rect.Right;
        a.Bottom = l.Rect.Bottom;
    }
    return a;
}

// The show-page message: the page object of the type's class, built from
// the type's template. A page that gets no window leaves the user nothing
// to press: the setup ends.
void ShowPageOfType(HWND window, uint32_t type) {
    WizardPage* page = CreatePageForType(type);
    if (BuildPage(page, type, window, (HINSTANCE)g_Setup.ModuleInstance, &g_ShownPage) != kPageBuilt) {
        RunLogNumber("wizard", "no window for the page of type", type);
        ShowError(window, kMsgPageFailed, nullptr);
        ExitSetup(1);
    }
}

// The About box from the system menu, the active page disabled meanwhile.
void ShowAbout(HWND window) {
    HWND page = ActivePageWindow();
    bool own = page && page != window;
    if (own) EnableWindow(page, FALSE);
    ShowAboutBox(window);
    if (own) {
        EnableWindow(page, TRUE);
        SetForegroundWindow(page);
    }
}

void RebuildBackground(HWND window) {
    MainWindowLayout l = CurrentLayout();
    if (!l.DrawsBackground) return;
    DestroyBackground();
    BuildBackground(window, AreaFor(window, l));
    InvalidateRect(window, nullptr, TRUE);
}

// The messages the main window keeps while a page drawn on it is active.
bool KeptFromPage(UINT message, LPARAM lParam) {
    return message == WM_ERASEBKGND || message == WM_SYSCOMMAND || message == WM_CLOSE ||
           message == WM_DISPLAYCHANGE || (message == kMsgShowPage && lParam == kShowPageMarker);
}

// Whether a page is drawn on the main window: the active one, or one being
// built or initialised (it becomes active only once it is built, and its
// WM_INITDIALOG comes before that).
bool PageOnMainWindow(HWND window) {
    if (ActivePageOnMainWindow()) return true;
    if (g_PageBeingBuilt && g_PageBeingBuilt->Window == window) return true;
    for (int32_t i = 0; i < g_OpenPages.Count; i++) {
        const WizardPage* p = (const WizardPage*)g_OpenPages.At(i);
        if (p->Window == window && !p->OwnWindow) return true;
    }
    return false;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool pageHere = PageOnMainWindow(window);
    if (pageHere && !KeptFromPage(message, lParam))
        return PageWindowProc(window, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            PaintBackground((HDC)wParam);
            return 1;
        case WM_DISPLAYCHANGE:
            RebuildBackground(window);
            if (pageHere) return PageWindowProc(window, message, wParam, lParam);
            break;
        case WM_SYSCOMMAND:
            if (wParam == kAboutCommand) {
                ShowAbout(window);
                return 0;
            }
            break;
        case WM_CLOSE:
            if (ConfirmExit()) EndAfterCancel(kCancelMainWindow);
            return 1;
        default:
            if (message == kMsgShowPage && lParam == kShowPageMarker) {
                ShowPageOfType(window, (uint32_t)wParam);
                return 0;
            }
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int32_t CreateMainWindow() {
    SetupState& s = g_Setup;
    HINSTANCE instance = (HINSTANCE)s.ModuleInstance;
    WNDCLASSA c = {};
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = MainWindowProc;
    c.hInstance = instance;
    c.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    c.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    c.lpszClassName = kMainWindowClass;
    RegisterClassA(&c);

    MainWindowLayout l = CurrentLayout();
    HWND window = CreateWindowExA(0, kMainWindowClass, s.WindowTitle.CStr(), l.Style, l.Rect.Left, l.Rect.Top,
                                  l.Rect.Right - l.Rect.Left, l.Rect.Bottom - l.Rect.Top, nullptr, nullptr, instance,
                                  nullptr);
    s.Window = window;
    if (!window) return kMainWindowNotCreated;
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, kAboutCommand, "About...");
    }
    if (!l.DrawsBackground) return 1;
    if (!BuildBackground(window, AreaFor(window, l)))
        return ShowMessage(nullptr, kMsgGraphicsFailed, s.WindowTitle.CStr(), kMbOk | kMbIconExclamation);
    return 1;
}
