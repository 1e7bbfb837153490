// The one window procedure of every wizard page (wizard/page_engine.h): the
// About entry, the plug-in's first look, the page class's handlers, the
// template's colours, hover tracking over hyperlinks and image buttons,
// the image-strip buttons, the browse buttons and the drawn progress bars.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "fsutil/system_library.h"
#include "package/plugin.h"
#include "wizard/page_engine.h"
#include "wizard/page_rules.h"

namespace {

// Matches on the window handle. With no match it falls back to g_PageBeingBuilt, so messages sent
// while a window is still being created, before its page can be matched, reach that page too. The
// result can be null, which PageWindowProc checks before it dispatches.
WizardPage* FindPage(HWND window) {
    for (int32_t i = 0; i < g_OpenPages.Count; i++) {
        WizardPage* p = (WizardPage*)g_OpenPages.At(i);
        if (p->Window == window) return p;
    }
    return g_PageBeingBuilt;
}

// Works in two modes. With `onlyId` false every bar is repainted and `id` and `position` are
// ignored; with it true the bars of that id get the new position. The loop does not stop at the
// first match, so bars sharing an id move together.
void RedrawBars(WizardPage* page, bool onlyId, uint32_t id, int32_t position) {
    for (int32_t i = 0; i < page->Controls.Count; i++) {
        PageControl* c = page->Control(i);
        if (c->Kind != kKindProgress || !c->Bar) continue;
        if (!onlyId) {
            c->Bar->Redraw();
        } else if (c->Id == id) {
            c->Bar->SetPosition(position);
        }
    }
}

// The control's rectangle on the page window.
RECT PlacedRect(WizardPage* page, PageControl* c) {
    RECT r;
    GetWindowRect(c->Window, &r);
    // A null source means screen coordinates, and the RECT is passed as its two corner points. The
    // result is in the page's client coordinates, the same ones WM_MOUSEMOVE reports.
    MapWindowPoints(nullptr, page->Window, (POINT*)&r, 2);
    return r;
}

// Changes bit 0 of Hot and leaves the other bits alone. The invalidation leads to a WM_DRAWITEM,
// where DrawImageButton picks the frame from this bit.
void SetHot(PageControl* c, bool hot) {
    if (hot)
        c->Hot |= 1;
    else
        c->Hot &= ~1u;
    InvalidateRect(c->Window, nullptr, FALSE);
}

// Calls must alternate between on and off: a second "on" would save the hot colour over the normal
// one, which would then be lost. Callers therefore test IsHighlighted() first. The new colour
// shows when the control next asks for its colours and ColourControl hands out TextColour.
void Highlight(PageControl* c, bool on) {
    if (on) {
        c->SavedTextColour = c->TextColour;
        c->TextColour = kHyperlinkHotColour;
    } else {
        c->TextColour = c->SavedTextColour;
    }
    InvalidateRect(c->Window, nullptr, TRUE);
}

bool Trackable(PageControl* c) {
    return c->Window && (c->IsHyperlink() || c->IsOwnerDrawnButton()) && IsWindowEnabled(c->Window) &&
           IsWindowVisible(c->Window);
}

// A button is a window of its own and takes the mouse moves over it, so the page learns of them
// here: wParam is the window under the cursor and the high word of lParam the mouse message.
LRESULT OnSetCursor(WizardPage* page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(lParam) == WM_MOUSEMOVE) {
        PageControl* c = FindControlByWindow(page, (HWND)wParam);
        // The test of the hot bit keeps a button from being repainted on each mouse move.
        if (c && c->IsOwnerDrawnButton() && IsWindowEnabled(c->Window) && !(c->Hot & 1)) {
            page->Hovered = c;
            page->HoverFlags |= kHoverOverItem | kHoverIsButton;
            SetHot(c, true);
        }
    }
    // True over a hyperlink, where the item bit is set without the button bit. Returning 1 ends
    // the message; passing it on would let the default handling put the class cursor back.
    if ((page->HoverFlags & (kHoverOverItem | kHoverIsButton)) == kHoverOverItem) {
        SetCursor(page->HandCursor);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void OnMouseMove(WizardPage* page, LPARAM lParam) {
    // Must be read before the next line clears the flags; the end of the method needs it to tell
    // whether a link was just left.
    bool linkWasHovered = (page->HoverFlags & (kHoverOverItem | kHoverIsButton)) == kHoverOverItem;
    page->HoverFlags &= ~(kHoverOverItem | kHoverIsButton);
    page->Hovered = nullptr;
    POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (int32_t i = 0; i < page->Controls.Count; i++) {
        PageControl* c = page->Control(i);
        if (!Trackable(c)) continue;
        RECT r = PlacedRect(page, c);
        if (PtInRect(&r, at)) {
            page->Hovered = c;
            page->HoverFlags |= kHoverOverItem;
            if (c->IsOwnerDrawnButton()) page->HoverFlags |= kHoverIsButton;
            // Only a change of state is acted on, so moving about inside a link neither repaints
            // it nor saves its colour twice.
            if (c->IsHyperlink() && !c->IsHighlighted()) {
                SetCursor(page->HandCursor);
                Highlight(c, true);
            }
        } else {
            if (c->IsOwnerDrawnButton() && (c->Hot & 1)) SetHot(c, false);
            if (c->IsHyperlink() && c->IsHighlighted()) Highlight(c, false);
        }
    }
    if (!(page->HoverFlags & kHoverOverItem) && linkWasHovered) SetCursor(page->ArrowCursor);
}

// Ends a hover when the mouse has left without another WM_MOUSEMOVE for the page, for example
// straight out of the window. Cursor and control rectangles are both in screen coordinates here,
// so nothing is mapped.
void OnHoverTimer(WizardPage* page) {
    if (!(page->HoverFlags & kHoverOverItem)) return;
    POINT at;
    GetCursorPos(&at);
    bool held = false;
    for (int32_t i = 0; i < page->Controls.Count; i++) {
        PageControl* c = page->Control(i);
        bool link = c->IsHyperlink() && c->IsHighlighted();
        bool button = c->IsOwnerDrawnButton() && (c->Hot & 1);
        if (!c->Window || !(link || button)) continue;
        RECT r;
        GetWindowRect(c->Window, &r);
        if (PtInRect(&r, at)) {
            held = true;
        } else if (link) {
            Highlight(c, false);
        } else {
            SetHot(c, false);
        }
    }
    // Reached with `held` false when no lit control is under the cursor any more; clearing the
    // flags makes later ticks return at once.
    if (!held) {
        page->HoverFlags &= ~(kHoverOverItem | kHoverIsButton);
        page->Hovered = nullptr;
        SetCursor(page->ArrowCursor);
    }
}

// Relies on the hover state left by the last mouse move or timer tick and does no hit test of its
// own. A link with an empty target does nothing.
void OnLeftButtonDown(WizardPage* page) {
    PageControl* c = page->Hovered;
    if (!(page->HoverFlags & kHoverOverItem) || !c) return;
    if (!(page->HoverFlags & kHoverIsButton)) {
        if (c->LinkTarget.Length) ShellExecuteA(nullptr, "open", c->LinkTarget.CStr(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    } else {
        SetHot(c, false);
    }
}

// An image-strip button: the frame for its state, then its text.
void DrawImageButton(WizardPage* page, PageControl* c, const DRAWITEMSTRUCT* d) {
    int32_t width = d->rcItem.right - d->rcItem.left;
    int32_t height = d->rcItem.bottom - d->rcItem.top;
    ButtonState s;
    s.Pressed = (d->itemState & ODS_SELECTED) != 0;
    s.Disabled = (d->itemState & ODS_DISABLED) != 0;
    s.Hot = (c->Hot & 1) != 0;
    s.Focused = (d->itemState & ODS_FOCUS) != 0;
    // The strip holds its frames side by side, each as wide as the button: at width 80, frame 2 is
    // copied from x = 160. Without a strip only the text is drawn.
    if (c->MemoryDc) {
        int32_t frame = ButtonStripFrame(s, c->ImageWidth, width);
        BitBlt(d->hDC, d->rcItem.left, d->rcItem.top, width, height, c->MemoryDc, frame * width, 0, SRCCOPY);
    }
    // Holds 200 characters and the closing zero; a longer caption is cut.
    char text[201];
    int n = GetWindowTextA(d->hwndItem, text, sizeof text);
    if (n <= 0) return;
    HGDIOBJ oldFont = SelectObject(d->hDC, (HGDIOBJ)SendMessageA(d->hwndItem, WM_GETFONT, 0, 0));
    SetBkMode(d->hDC, TRANSPARENT);
    // BackColour serves as the text colour of an enabled image button, since the strip supplies
    // the background.
    SetTextColor(d->hDC, s.Disabled ? kDisabledButtonText : (COLORREF)c->BackColour);
    RECT r = d->rcItem;
    DrawTextA(d->hDC, text, n, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (s.Focused && !StripHasFocusFrame(c->ImageWidth, width)) {
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(d->hDC, text, n, &extent);
        // Leaves 3 pixels left and right of the text and 2 above and below. With a button 80 wide
        // and text 40 wide, w is 46 and the rectangle starts 17 pixels in.
        int32_t w = extent.cx + 6, h = extent.cy + 4;
        RECT f;
        f.left = d->rcItem.left + (width - w) / 2;
        f.top = d->rcItem.top + (height - h) / 2;
        f.right = f.left + w;
        f.bottom = f.top + h;
        DrawFocusRect(d->hDC, &f);
    }
    // The DC belongs to the sender of WM_DRAWITEM, so its former font goes back in.
    SelectObject(d->hDC, oldFont);
}

// A browse button's click: the chosen path becomes the target's text.
void Browse(WizardPage* page, HWND window, PageControl* c) {
    char path[MAX_PATH];
    // The file dialog reads this buffer as its initial file name, and an empty path afterwards
    // counts as nothing chosen, so it must start zeroed.
    ZeroMemory(path, sizeof path);
    bool chosen = false;
    if (BrowseAction(*c) == kBrowseFolder) {
        BrowseForFolder(window, "", path, nullptr);
        chosen = path[0] != 0;
    } else {
        OPENFILENAMEA ofn;
        ZeroMemory(&ofn, sizeof ofn);
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = window;
        // Pairs of label and pattern, each ended by a zero; the literal's own final zero closes
        // the list.
        ofn.lpstrFilter = "All files (*.*)\0*.*\0";
        ofn.lpstrFile = path;
        ofn.nMaxFile = MAX_PATH;
        ofn.Flags = OFN_HIDEREADONLY;
        chosen = SystemGetOpenFileName(&ofn) && path[0];
    }
    if (!chosen) return;
    // The page's own control list is tried first, then the window's children by id. If neither has
    // the target, the chosen path is dropped.
    PageControl* target = FindControlById(page, BrowseTarget(*c));
    HWND targetWindow = target ? target->Window : GetDlgItem(window, (int)BrowseTarget(*c));
    if (targetWindow) SendMessageA(targetWindow, WM_SETTEXT, 0, (LPARAM)path);
}

// Windows paints the control's background with the returned brush, so callers make sure there is
// one. `opaque` fills behind the characters with BackColour; otherwise they are drawn over what is
// already there.
LRESULT ColourControl(PageControl* c, HDC dc, bool opaque) {
    SetTextColor(dc, (COLORREF)c->TextColour);
    if (opaque)
        SetBkColor(dc, (COLORREF)c->BackColour);
    else
        SetBkMode(dc, TRANSPARENT);
    return (LRESULT)c->Brush;
}

bool IsEditKind(const PageControl* c) { return c->Kind == kKindEdit || c->Kind == kKindRichEdit; }

// The message table once the page is known.
LRESULT Dispatch(WizardPage* page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    switch (message) {
        case WM_ERASEBKGND:
            // Returning 1 tells Windows the background is done, so nothing is erased until a
            // static control's colour request sets EraseBackground.
            if (!page->EraseBackground) return 1;
            break;
        case kMsgSetPageBar:
            if (page->Header.PageFlags & kPageHasBars) {
                RedrawBars(page, true, (uint32_t)lParam, (int32_t)wParam);
                return 1;
            }
            break;
        case WM_PAINT:
            if (page->Header.PageFlags & kPageHasBars) {
                // Erase what is due first, so that the erase does not wipe
                // the bars drawn next.
                GetUpdateRect(window, nullptr, TRUE);
                RedrawBars(page, false, 0, 0);
            }
            // Unless the page handles it, DefWindowProcA follows and validates the window. A page
            // that returns true must do that itself, or WM_PAINT keeps coming.
            handled = page->OnPaint(wParam, lParam);
            break;
        case WM_CTLCOLOREDIT: {
            PageControl* c = FindControlByWindow(page, (HWND)lParam);
            if (c && IsEditKind(c) && c->Brush) return ColourControl(c, (HDC)wParam, true);
            break;
        }
        case WM_CTLCOLORLISTBOX: {
            PageControl* c = FindControlByWindow(page, (HWND)lParam);
            if (c && c->Kind == kKindListBox && c->Brush) return ColourControl(c, (HDC)wParam, true);
            break;
        }
        case WM_CTLCOLORSTATIC: {
            page->EraseBackground = true;
            PageControl* c = FindControlByWindow(page, (HWND)lParam);
            // Read-only and disabled edits ask for their colours through this message instead of
            // WM_CTLCOLOREDIT, hence the opaque text background for edit kinds.
            if (c && c->Brush) return ColourControl(c, (HDC)wParam, IsEditKind(c));
            break;
        }
        case WM_CTLCOLORBTN: {
            PageControl* c = FindControlByWindow(page, (HWND)lParam);
            if (c && c->Brush) return ColourControl(c, (HDC)wParam, false);
            break;
        }
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lParam;
            PageControl* c = d ? FindControlByWindow(page, d->hwndItem) : nullptr;
            if (c && d->CtlType == ODT_BUTTON && c->IsOwnerDrawnButton()) {
                DrawImageButton(page, c, d);
                return 1;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            OnLeftButtonDown(page);
            break;
        case WM_SETCURSOR:
            return OnSetCursor(page, window, message, wParam, lParam);
        case WM_MOUSEMOVE:
            OnMouseMove(page, lParam);
            break;
        case WM_TIMER:
            // The hover timer's ticks are passed on to OnTimer as well, so a page has to check the
            // timer id.
            if (wParam == kHoverTimerId) OnHoverTimer(page);
            handled = page->OnTimer(wParam, lParam);
            break;
        case WM_COMMAND: {
            // Runs before the command is handled, because a handler may close the page.
            UpdateNextButton(page);
            PageControl* c = FindControlByWindow(page, (HWND)lParam);
            // A browse click is used up here and does not reach the page's OnCommand.
            if (c && BrowseAction(*c) && HIWORD(wParam) == BN_CLICKED) {
                Browse(page, window, c);
                return 1;
            }
            handled = page->OnCommand(wParam, lParam);
            break;
        }
        case WM_CLOSE:
            // Closing the window becomes a Cancel command with notification code 0, like a button
            // click. Returning 0 without the default handling keeps Windows from destroying the
            // window before the page has decided.
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_INITDIALOG:
            handled = page->OnInitDialog(window, wParam, lParam);
            break;
        case WM_NOTIFY:
            handled = page->OnNotify(wParam, lParam);
            break;
        default:
            break;
    }
    return handled ? 1 : DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Takes each message in a fixed order: the About command, then the plug-in, then the page. The
// About command comes first and needs no page, and the plug-in does not see it.
LRESULT CALLBACK PageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && wParam == kAboutCommand) {
        EnableWindow(window, FALSE);
        ShowAboutBox(window);
        // The window is enabled again before it is brought to the front, since a disabled window
        // cannot take the input.
        EnableWindow(window, TRUE);
        SetForegroundWindow(window);
        return 0;
    }
    WizardPage* page = FindPage(window);
    if (g_Setup.Toc.PackageKind & kKindPluginOnMessage) {
        int32_t answer = CallOnMessage(window, message, (uint32_t)wParam, (uint32_t)lParam,
                                       page ? page->Header.PageId : 0);
        // A nonzero answer from the plug-in ends the message and becomes its result; zero lets the
        // page have it.
        if (answer) return answer;
    }
    if (!page) return DefWindowProcA(window, message, wParam, lParam);
    // Counts nested calls, because handlers send messages that come back in here. With WM_CLOSE
    // the count is 1 and the Cancel command it sends makes it 2; if that marks the page
    // DeletePending, the inner call drops to 1 and leaves it alone, and the outer one reaches 0
    // and deletes it. Nothing may use `page` after that.
    page->Dispatching++;
    LRESULT result = Dispatch(page, window, message, wParam, lParam);
    if (--page->Dispatching == 0 && page->DeletePending) delete page;
    return result;
}
