// The page engine: wizard pages built at run time from the package's dialog
// templates (wizard/template.h reads them). BuildPage makes the page window
// of class "ZIDialogTemplate" (or, for a template without WS_VISIBLE while
// the background is on, puts the controls straight onto the main window),
// creates every control with its fonts, colours, images and hyperlinks,
// gives the bound controls their variables' values and tracks the required
// fields; ClosePage stores the values back into variables and marks the
// page for destruction; DestroyClosingPage destroys it.
//
// One window procedure, PageWindowProc (page_window_win.cpp), serves every
// page: it hands messages to the page class's virtual operations, paints
// the controls in the template's colours, tracks the mouse over hyperlinks
// and image buttons, runs the browse buttons and draws the engine's
// progress bars (wizard/progress_bar.h).
//
// Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "wizard/progress_bar.h"
#include "wizard/template.h"

// The page window's class name.
static const char kPageClassName[] = "ZIDialogTemplate";
// The hover timer on a page with hyperlinks or image buttons.
static const UINT_PTR kHoverTimerId = 13;
static const UINT kHoverTimerPeriod = 70;
// Sets a drawn progress bar of the page: wParam percent, lParam control id.
static const UINT kMsgSetPageBar = WM_USER + 2;
// The system-menu entry of the About box.
static const UINT kAboutCommand = 1;

// Page flags: the page has drawn progress bars.
static const uint32_t kPageHasBars = 0x80000000u;
// Hover flags.
enum : uint32_t {
    kHoverTracking = 0x1u,  // the page tracks the mouse (hyperlink or image button)
    kHoverOverItem = 0x2u,  // the mouse is over a hyperlink or a hot button
    kHoverIsButton = 0x4u,  // that item is a button
};
// The four fonts of a page.
enum : int32_t { kFontNormal = 0, kFontBold = 1, kFontUnderline = 2, kFontBoldUnderline = 3, kFontCount = 4 };

// Results of BuildPage.
enum : int32_t {
    kPageBuilt = 1,
    kPageNoWindow = -1,  // neither a page window nor a main window to draw on
};

// One control of a built page: the template's fields and what the engine
// made for it. The page owns it and everything it holds.
struct PageControl : TemplateControl {
    ByteString LinkTarget;       // hyperlink target (variables expanded); empty unless a hyperlink
    HWND Window = nullptr;       // none for kind 12
    ProgressBar* Bar = nullptr;  // kind 12 only
    HBRUSH Brush = nullptr;      // background brush (the hollow stock brush is not deleted)
    bool OwnBrush = false;       // Brush was made for this control
    HANDLE Image = nullptr;      // bitmap or icon set on the control, or the button strip
    UINT ImageType = 0;          // IMAGE_BITMAP or IMAGE_ICON
    bool OwnImage = false;       // Image is this control's to delete (not the shared wizard bitmap)
    HDC MemoryDc = nullptr;      // owner-drawn button: the strip selected into a memory context
    HGDIOBJ OldBitmap = nullptr; // the memory context's own bitmap, put back before it is deleted
    uint32_t Hot = 0;            // bit 0: the button is drawn hot
    int32_t ImageWidth = 0;      // the strip's width

    bool Hyperlink = false;      // the text was a hyperlink (its target may expand to nothing)

    bool IsHyperlink() const { return Hyperlink; }
    bool IsOwnerDrawnButton() const { return Kind == kKindButton && (Style & 0xF) == BS_OWNERDRAW; }
    bool IsHighlighted() const { return TextColour != SavedTextColour; }
};

// The built page. Page classes derive from it and override the handlers;
// each answers true when it handled the message (PageWindowProc then
// returns 1), false to let the default processing run.
struct WizardPage {
    WizardPage();
    virtual ~WizardPage();
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);                  // false
    virtual bool OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam);  // true
    virtual bool OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam);  // false; never called
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam);                   // false
    virtual bool OnPaint(WPARAM wParam, LPARAM lParam);                    // false
    virtual bool OnTimer(WPARAM wParam, LPARAM lParam);                    // false

    HWND Window = nullptr;     // the page window, or the main window for a page drawn on it
    bool OwnWindow = false;    // Window is the page's own (destroyed with the page)
    TemplateHeader Header;     // style, extended style, page flags, id, alignment, x, y, size, font, caption
    int32_t OffsetX = 0, OffsetY = 0;  // where the controls go on Window (the page's place when drawn on the main window)
    int32_t DpiScale = 1000;   // 1000 unless the package scales its dialogs with the screen
    HFONT Fonts[kFontCount] = {};
    PtrArray Bindings;         // ValueBinding*, owned
    WizardPage** OwnerSlot = nullptr;  // the caller's pointer to the page, cleared on destruction
    PtrArray Controls;         // PageControl*, owned, template order
    PtrArray Required;         // PageControl*, not owned
    PageControl* Hovered = nullptr;
    uint32_t HoverFlags = 0;
    HCURSOR HandCursor = nullptr;
    HCURSOR ArrowCursor = nullptr;
    int32_t StaticCount = 0;
    bool EraseBackground = true;
    // Nesting of PageWindowProc calls on this page. A page freed while its
    // window procedure runs (a handler that moves the wizard on, a hook that
    // destroys the closing page) is deleted when the outermost call returns.
    int32_t Dispatching = 0;
    bool DeletePending = false;

    PageControl* Control(int32_t i) const { return (PageControl*)Controls.At(i); }
    ValueBinding* Binding(int32_t i) const { return (ValueBinding*)Bindings.At(i); }
};

// ------------------------------------------------------------ engine state
// Every page whose window exists (WizardPage*); PageWindowProc finds its
// page here by window handle.
extern PtrArray g_OpenPages;
// The page whose window is being created (found by PageWindowProc before
// the page is registered in g_OpenPages).
extern WizardPage* g_PageBeingBuilt;
// g_Setup.ActivePage and g_Setup.ClosingPage as pages.
WizardPage* ActivePage();
WizardPage* ClosingPage();

// ------------------------------------------------------------ building
// Builds `page` from the template of the first page record of `type` in
// g_Setup.Res.Pages, as a child of `parent` (the main window). A template
// that cannot be loaded ends the setup with "Load template failed (%d)".
// kPageBuilt, or kPageNoWindow. Stores the page in `*ownerSlot` (may be null).
int32_t BuildPage(WizardPage* page, uint32_t type, HWND parent, HINSTANCE instance, WizardPage** ownerSlot);
// The template of the first page record of `type`, prepared (language,
// system colours, scale) into page->Header, Bindings and Controls, and the
// four fonts. kTemplateOk, kTemplateNoPage, kTemplateBadMagic, kTemplateDamaged.
int32_t LoadPageTemplate(WizardPage* page, uint32_t type);
// The same from template bytes (what LoadPageTemplate does after finding the record).
int32_t LoadPageTemplateData(WizardPage* page, const ByteString& data);
// The screen's scale for new pages (1000 unless the package scales its dialogs).
int32_t CurrentDpiScale();

// Stores the bound values into variables, stops the hover timer, disables
// the page's buttons and makes it the closing page; destroys it now with
// `destroyNow` and always when it has no window of its own.
void ClosePage(WizardPage* page, bool destroyNow);
// Destroys the closing page (controls, window, fonts); with `release` the
// page object is deleted too.
void DestroyClosingPage(bool release);

HWND ActivePageWindow();         // the active page's window (for IsDialogMessage), or null
bool ActivePageOnMainWindow();   // the active page has no window of its own

// ------------------------------------------------------------ controls
PageControl* FindControlById(WizardPage* page, uint32_t controlId);
PageControl* FindControlByWindow(WizardPage* page, HWND window);
ProgressBar* FindProgressBar(WizardPage* page, uint32_t controlId);  // kind-12 control, or null
// Sets the text colour (and the saved one) of the control with `window`, and repaints it.
void SetControlTextColour(WizardPage* page, HWND window, uint32_t colour);
// Enables control 1 exactly when every required control is filled; touches
// it only when that changes.
void UpdateNextButton(WizardPage* page);
// Whether a required control is filled: ticked, not empty, all four fields.
bool RequiredControlFilled(const PageControl* control);
// The IP address control's value from dotted text (a malformed text clears it).
void SetIpAddress(HWND window, const ByteString& text);
// The dotted text; returns the number of filled fields (0: `text` empty).
int32_t GetIpAddress(HWND window, ByteString& text);

// Images of the package, loaded at a size (the graphics side installs the
// loader; without one, package images are not shown). Same results as the
// graphics loader: 1 with `*bitmap` (and `*bitmapWidth`) set, else negative.
typedef int32_t (*PageImageLoader)(int32_t imageId, int32_t width, int32_t height, HBITMAP* bitmap,
                                   int32_t* bitmapWidth);
PageImageLoader SetPageImageLoader(PageImageLoader loader);  // returns the one replaced

// ------------------------------------------------------------ window side
LRESULT CALLBACK PageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the page window class (once); false when it cannot be.
bool RegisterPageClass(HINSTANCE instance);
// The modal About box (dialog 114), owned by `owner`.
void ShowAboutBox(HWND owner);
