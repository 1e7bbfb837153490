// The page engine's window side (wizard/page_engine.h): loading a page's
// template, creating the page window and its controls, the bound values,
// the required fields, closing and destroying pages, the About box.
#include "wizard/page_engine.h"

#include <commctrl.h>
#include <richedit.h>

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "fsutil/system_library.h"
#include "package/plugin.h"
#include "package/resource_records.h"
#include "resources/resource_ids.h"
#include "text/variables.h"
#include "wizard/page_rules.h"
#include "wizard/template_layout.h"
#include "zelvan_version.h"

// Turns a page template into live windows and takes them down again. BuildPage loads the template,
// picks the host window, creates the controls and only then registers the page, sends it
// WM_INITDIALOG and makes it the active page. ClosePage reads the bound controls back into
// variables and leaves the page in the closing slot, from which DestroyClosingPage frees it. The
// steps share g_OpenPages, g_PageBeingBuilt and the two page slots in g_Setup; DestroyPageParts
// takes the page out of all of them but the closing slot, which DestroyClosingPage and the
// destructor clear themselves.
PtrArray g_OpenPages;
WizardPage* g_PageBeingBuilt = nullptr;

namespace {

PageImageLoader g_ImageLoader = nullptr;

// The rich-edit library: tried once, version 2 first.
enum { kRichNotTried, kRich20, kRich10, kRichNone };
int g_RichEdit = kRichNotTried;

// Has to run before a rich edit is created, because loading the library is what registers its
// window class. A failed attempt is remembered as kRichNone, so later rich edits do not search
// again.
void LoadRichEdit() {
    if (g_RichEdit != kRichNotTried) return;
    if (LoadSystemLibrary("RichEd20.dll"))
        g_RichEdit = kRich20;
    else
        g_RichEdit = LoadSystemLibrary("RichEd32.dll") ? kRich10 : kRichNone;
}

// UxTheme's SetWindowTheme, looked up once (XP and later have it).
typedef HRESULT(WINAPI* SetWindowThemeFn)(HWND, LPCWSTR, LPCWSTR);
// The separate flag keeps a failed lookup from being repeated for each check box. The result is
// null when the library or the function is absent, and the caller then leaves the control's theme
// alone.
SetWindowThemeFn WindowThemeSetter() {
    static bool tried = false;
    static SetWindowThemeFn fn = nullptr;
    if (!tried) {
        tried = true;
        HMODULE m = (HMODULE)LoadSystemLibrary("UxTheme.dll");
        if (m) fn = (SetWindowThemeFn)(void*)GetProcAddress(m, "SetWindowTheme");
    }
    return fn;
}

// Windows NT above 5.0: visual styles can take over check boxes and radio buttons.
bool HasVisualStyles() {
    const OsVersionInfo& v = g_Setup.OsVersion;
    // For example 5.1 and 6.0 pass and 5.0 does not; the platform test keeps out Windows 9x,
    // whatever its version number.
    return v.PlatformId == VER_PLATFORM_WIN32_NT && (v.Major > 5 || (v.Major == 5 && v.Minor > 0));
}

ByteString WindowText(HWND window) {
    ByteString text;
    int n = GetWindowTextLengthA(window);
    if (n <= 0) return text;
    uint8_t* p = text.Extend((uint32_t)n + 1);
    int got = GetWindowTextA(window, (char*)p, n + 1);
    // GetWindowTextLengthA may report more than the text really holds, so the string is cut to the
    // count actually copied. This also drops the terminating zero that the extra byte was reserved
    // for.
    text.Resize(got > 0 ? (uint32_t)got : 0);
    return text;
}

// A bitmap for `imageId` at a size: -1 the shared wizard bitmap (not the
// control's to delete), -2 none, else the package image through the loader.
HBITMAP PageBitmap(int32_t imageId, int32_t width, int32_t height, bool allowDefault, bool& owned,
                   int32_t* bitmapWidth) {
    // Cleared first, so each early return leaves the caller nothing to delete; only a bitmap from
    // the loader is marked as owned. The width is likewise written only for a loader bitmap.
    owned = false;
    if (imageId == -2) return nullptr;
    if (imageId == -1) return allowDefault ? (HBITMAP)g_Setup.WizardBitmap : nullptr;
    if (!g_ImageLoader) return nullptr;
    HBITMAP bitmap = nullptr;
    int32_t w = 0;
    if (g_ImageLoader(imageId, width, height, &bitmap, &w) != 1 || !bitmap) return nullptr;
    owned = true;
    if (bitmapWidth) *bitmapWidth = w;
    return bitmap;
}

// An icon static's icon: -1 the program icon (shared), -2 none, else the
// extracted resource file of that id.
HICON PageIcon(int32_t imageId, bool& owned) {
    owned = false;
    if (imageId == -2) return nullptr;
    // An icon from LoadIconA is shared and must not be destroyed, so owned stays false here.
    if (imageId == -1) return LoadIconA((HINSTANCE)g_Setup.ModuleInstance, MAKEINTRESOURCEA(IDI_PROGRAM));
    for (int32_t i = 0; i < g_Setup.Res.Bitmaps.Count; i++) {
        BitmapResource* r = (BitmapResource*)g_Setup.Res.Bitmaps.At(i);
        if ((int32_t)r->ImageId != imageId) continue;
        // Size 0 by 0 without LR_DEFAULTSIZE takes the icon at the size stored in the file. The
        // first record with the id decides: if its file does not load, the result is null and
        // later records are not tried.
        HICON icon = (HICON)LoadImageA(nullptr, r->Path.CStr(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
        owned = icon != nullptr;
        return icon;
    }
    return nullptr;
}

// Records the image on the control as well as sending it, because FreeControl needs the type to
// choose between DestroyIcon and DeleteObject, and the owned flag to know whether to delete at
// all. With a null image the control's fields stay empty.
void SetImage(PageControl* c, UINT message, UINT type, HANDLE image, bool owned) {
    if (!image) return;
    c->Image = image;
    c->ImageType = type;
    c->OwnImage = owned;
    SendMessageA(c->Window, message, type, (LPARAM)image);
}

// Called once the control's window exists, since static and bitmap-button images are sent to it.
// The owner-drawn test comes before the BS_BITMAP test, so a button with both styles gets a strip
// in a memory context and no BM_SETIMAGE.
void LoadControlImage(PageControl* c) {
    bool owned = false;
    if (c->Kind == kKindStatic && c->Subtype == kStaticBitmap) {
        HBITMAP b = PageBitmap(c->ImageId, c->Width, c->Height, true, owned, nullptr);
        SetImage(c, STM_SETIMAGE, IMAGE_BITMAP, b, owned);
    } else if (c->Kind == kKindStatic && c->Subtype == kStaticIcon) {
        HICON icon = PageIcon(c->ImageId, owned);
        SetImage(c, STM_SETIMAGE, IMAGE_ICON, icon, owned);
    } else if (c->IsOwnerDrawnButton()) {
        // The strip at its own size, held in a memory context for WM_DRAWITEM.
        int32_t width = 0;
        HBITMAP strip = PageBitmap(c->ImageId, 0, 0, false, owned, &width);
        if (!strip) return;
        HDC dc = CreateCompatibleDC(nullptr);
        if (!dc) {
            // No ownership test is needed: the default bitmap was refused in the call above, so a
            // strip that is not null came from the loader and belongs to this control.
            DeleteObject(strip);
            return;
        }
        BITMAP info;
        // The loader's width is preferred; the bitmap itself is asked only when the loader gave
        // none.
        if (width <= 0 && GetObjectA(strip, sizeof info, &info)) width = info.bmWidth;
        c->Image = strip;
        c->ImageType = IMAGE_BITMAP;
        c->OwnImage = owned;
        c->MemoryDc = dc;
        // The previous bitmap is kept because FreeControl must select it back: a bitmap cannot be
        // deleted while it is selected into a device context.
        c->OldBitmap = SelectObject(dc, strip);
        c->ImageWidth = width;
    } else if (c->Kind == kKindButton && (c->Style & BS_BITMAP)) {
        HBITMAP b = PageBitmap(c->ImageId, c->Width, c->Height, false, owned, nullptr);
        SetImage(c, BM_SETIMAGE, IMAGE_BITMAP, b, owned);
    }
}

// Step 14 of creating a control: the bound variables' values.
void ApplyBindings(WizardPage* page, PageControl* c) {
    for (int32_t i = 0; i < page->Bindings.Count; i++) {
        ValueBinding* b = page->Binding(i);
        if (b->ControlId != c->Id) continue;
        int32_t index = FindVariable(b->Name.CStr());
        if (index < 0) continue;
        EvaluateVariable(index);
        const Variable* v = (const Variable*)g_Setup.Variables.At(index);
        if (!v) continue;
        ByteString text = BindingText(*v);
        switch (c->Kind) {
            case kKindCheckBox:
            case kKindRadio:
                // This only ever sets the tick. A value that does not tick leaves the control in
                // its initial state.
                if (BindingTicks(*v)) SendMessageA(c->Window, BM_SETCHECK, BST_CHECKED, 0);
                break;
            case kKindEdit:
            case kKindRichEdit:
                SetWindowTextA(c->Window, text.CStr());
                break;
            case kKindIpAddress:
                SetIpAddress(c->Window, text);
                break;
            case kKindListBox:
            case kKindComboBox: {
                int32_t n = BindingNumber(*v);
                // A negative number leaves the selection untouched, which fits the -1 that
                // ClosePage stores when nothing is selected. The index refers to items already in
                // the list, so CreateControl must add them before it applies the bindings.
                if (n >= 0) SendMessageA(c->Window, c->Kind == kKindListBox ? LB_SETCURSEL : CB_SETCURSEL, n, 0);
                break;
            }
            default:
                break;
        }
    }
}

void MakeBrush(PageControl* c) {
    int32_t rule = ControlBrushRule(*c);
    // A transparent background gets the hollow stock brush, which is shared by the system and so
    // is never marked as owned. Any other colour gets a solid brush that FreeControl deletes; with
    // kBrushNone the control has no brush.
    if (rule == kBrushBackground && c->BackColour == kColourTransparent) {
        c->Brush = (HBRUSH)GetStockObject(HOLLOW_BRUSH);
        c->OwnBrush = false;
    } else if (rule != kBrushNone) {
        c->Brush = CreateSolidBrush((COLORREF)c->BackColour);
        c->OwnBrush = c->Brush != nullptr;
    }
}

// Creates one control on page->Window; false when its window could not be
// made (the page goes on without it).
bool CreateControl(WizardPage* page, PageControl* c, HINSTANCE instance) {
    if (c->Kind == kKindRichEdit) LoadRichEdit();
    int32_t x = c->X + page->OffsetX, y = c->Y + page->OffsetY;
    if (c->Kind == kKindProgress) {
        // A progress bar is drawn on the page's window and has no window of its own, so it leaves
        // here, before the brush, text, font and binding steps. The page flag is set even if the
        // bar then cannot be created.
        page->Header.PageFlags |= kPageHasBars;
        ProgressBar* bar = new ProgressBar;
        if (bar->Create(page->Window, x, y, c->Width, c->Height, c->TextColour, BarFlagsForStyle(c->Style)) != kBarOk) {
            delete bar;
            return false;
        }
        c->Bar = bar;
        return true;
    }
    MakeBrush(c);
    // The hover test compares the text colour with the saved one, so the
    // saved colour starts as the converted colour: kept as read (a special
    // value), every hyperlink in a system colour would count as highlighted
    // from the start and take the unconverted value when the mouse left it.
    c->SavedTextColour = c->TextColour;
    uint32_t exStyle = CreationExStyle(c->Kind, c->ExStyle);
    bool required = IsRequiredField(*c);
    bool bold = WantsBoldFont(*c);

    if (c->Kind == kKindStatic) {
        ByteString caption, target;
        // The link is split from the raw text before any expansion, so text that a variable brings
        // in is not read as link markup. The target has only its variables expanded, while the
        // caption goes through all three expansions below.
        if (ParseHyperlink(c->Text, caption, target)) {
            ExpandVariables(target);
            c->LinkTarget = target;
            c->Text = caption;
            c->Hyperlink = true;
        }
    }
    ExpandVariables(c->Text);
    ExpandInstallerPlaceholders(c->Text);
    ExpandFolderPlaceholders(c->Text);
    bool itemList = c->Kind == kKindListBox || c->Kind == kKindComboBox;

    const char* cls = ControlClassName(c->Kind, g_RichEdit == kRich20);
    // For list and combo boxes the text holds the items, so the window is created with an empty
    // title and the lines are added afterwards. The control id travels in the menu argument, as
    // Windows expects for child windows.
    c->Window = CreateWindowExA(exStyle, cls, itemList ? "" : c->Text.CStr(), c->Style, x, y, c->Width, c->Height,
                                page->Window, (HMENU)(UINT_PTR)c->Id, instance, nullptr);
    // The control stays in page->Controls with a null Window, and FreeControl still frees its
    // brush. This is why code that goes through the controls has to test Window first.
    if (!c->Window) return false;

    // The two messages take the limit in different places: EM_EXLIMITTEXT in lParam with wParam 0,
    // EM_SETLIMITTEXT in wParam with lParam 0.
    if (TakesLargeTextLimit(*c))
        SendMessageA(c->Window, c->Kind == kKindRichEdit ? EM_EXLIMITTEXT : EM_SETLIMITTEXT,
                     c->Kind == kKindRichEdit ? 0 : kLargeTextLimit, c->Kind == kKindRichEdit ? kLargeTextLimit : 0);
    if (c->Kind == kKindIpAddress) SetIpAddress(c->Window, c->Text);
    if (itemList) {
        UINT add = c->Kind == kKindListBox ? LB_ADDSTRING : CB_ADDSTRING;
        ByteString line;
        int32_t cursor = 0;
        // Each line of the expanded text becomes one item, so a variable holding several lines
        // adds several items.
        while (c->Text.HasMore(cursor)) {
            c->Text.ReadLine(&cursor, line);
            SendMessageA(c->Window, add, 0, (LPARAM)line.CStr());
        }
    }
    if ((c->Kind == kKindCheckBox || c->Kind == kKindRadio) && HasVisualStyles()) {
        // A blank theme name switches visual styles off for this control, so it is drawn in the
        // classic way and the page's own text colour can take effect.
        if (SetWindowThemeFn setTheme = WindowThemeSetter()) setTheme(c->Window, L" ", L" ");
    }
    // Only the flag is raised here; BuildPage starts one timer for the whole page after the last
    // control is made.
    if (c->IsOwnerDrawnButton()) page->HoverFlags |= kHoverTracking;
    HFONT font;
    if (c->IsHyperlink()) {
        SetWindowLongPtrA(c->Window, GWLP_USERDATA, 1);
        font = page->Fonts[bold ? kFontBoldUnderline : kFontUnderline];
        page->HoverFlags |= kHoverTracking;
    } else {
        font = page->Fonts[bold ? kFontBold : kFontNormal];
    }
    SendMessageA(c->Window, WM_SETFONT, (WPARAM)font, FALSE);
    // Rich edits and tree views do not take their background from a brush returned by the parent,
    // so the colour is sent to them directly.
    if (c->Kind == kKindRichEdit) SendMessageA(c->Window, EM_SETBKGNDCOLOR, 0, (LPARAM)c->BackColour);
    if (c->Kind == kKindTreeView) SendMessageA(c->Window, TVM_SETBKCOLOR, 0, (LPARAM)c->BackColour);
    // Added only after the window exists, so a control that could not be created never holds the
    // Next button disabled. The list borrows the pointer; page->Controls owns the control.
    if (required) page->Required.Insert(c, -1);
    ApplyBindings(page, c);
    LoadControlImage(c);
    return true;
}

// Each handle is set to null after deletion, so a second call finds nothing to delete. CreateFonts
// relies on this when a template is loaded again, and so does the repeated run of
// DestroyPageParts.
void DeleteFonts(WizardPage* page) {
    for (HFONT& f : page->Fonts) {
        if (f) DeleteObject(f);
        f = nullptr;
    }
}

void CreateFonts(WizardPage* page) {
    DeleteFonts(page);
    int32_t height = FontCellHeight(page->Header.FontSize, page->DpiScale);
    bool italic = (page->Header.FontFlags & 2) != 0;
    // Bit 0 of FontFlags makes the normal font bold and bit 1 makes all four fonts italic. With
    // FontFlags 2, for instance, the normal font keeps FW_NORMAL and every font slants.
    int normal = (page->Header.FontFlags & 1) ? FW_BOLD : FW_NORMAL;
    struct {
        int weight;
        bool underline;
    } kinds[kFontCount] = {{normal, false}, {FW_BOLD, false}, {FW_NORMAL, true}, {FW_BOLD, true}};
    for (int i = 0; i < kFontCount; i++)
        page->Fonts[i] = CreateFontA(height, 0, 0, 0, kinds[i].weight, italic, kinds[i].underline, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, page->Header.FontFace.CStr());
}

// The order matters: the window goes before the brush and image it may still use, and the strip is
// selected out of its memory context before it is deleted. The pointer is not taken out of the
// page's lists, so the caller must clear those.
void FreeControl(PageControl* c) {
    if (c->Bar) {
        c->Bar->Release();
        delete c->Bar;
    }
    if (c->Window) DestroyWindow(c->Window);
    if (c->Brush && c->OwnBrush) DeleteObject(c->Brush);
    if (c->MemoryDc) {
        SelectObject(c->MemoryDc, c->OldBitmap);
        DeleteDC(c->MemoryDc);
    }
    if (c->Image && c->OwnImage) {
        if (c->ImageType == IMAGE_ICON)
            DestroyIcon((HICON)c->Image);
        else
            DeleteObject(c->Image);
    }
    delete c;
}

void ClearBindings(WizardPage* page) {
    for (int32_t i = 0; i < page->Bindings.Count; i++) delete page->Binding(i);
    page->Bindings.Clear();
}

// Everything the page made, in the order the destruction goes; safe to run
// twice (the destructor runs it again).
void DestroyPageParts(WizardPage* page) {
    // Out of the list first: the messages of its windows' destruction find
    // no half-destroyed page.
    g_OpenPages.Remove(page);
    // The timer is stopped by hand because a page drawn on the main window does not destroy that
    // window, and the timer would go on firing there.
    if (page->Window) KillTimer(page->Window, kHoverTimerId);
    for (int32_t i = 0; i < page->Controls.Count; i++) FreeControl(page->Control(i));
    page->Controls.Clear();
    // These entries, like Hovered, point at the controls just freed, so they are dropped without
    // deleting anything.
    page->Required.Clear();
    page->Hovered = nullptr;
    page->HoverFlags = 0;
    // The controls were destroyed one by one above, so a page on the main window is fully removed
    // while the main window itself, which it does not own, is left standing.
    if (page->OwnWindow && page->Window) DestroyWindow(page->Window);
    page->Window = nullptr;
    page->OwnWindow = false;
    // The caller's pointer is cleared only while it still names this page; if another page has
    // been stored there since, that one is kept.
    if (page->OwnerSlot && *page->OwnerSlot == page) *page->OwnerSlot = nullptr;
    page->OwnerSlot = nullptr;
    DeleteFonts(page);
    ClearBindings(page);
    if (g_Setup.ActivePage == page) g_Setup.ActivePage = nullptr;
    if (g_PageBeingBuilt == page) g_PageBeingBuilt = nullptr;
}

void ClosingPageHook() { DestroyClosingPage(true); }

// The work area, else the desktop.
LayoutRect WorkArea() {
    RECT r;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) GetWindowRect(GetDesktopWindow(), &r);
    LayoutRect out;
    out.Left = r.left;
    out.Top = r.top;
    out.Right = r.right;
    out.Bottom = r.bottom;
    return out;
}

// Works on the window's own copy of the system menu. The standard menu runs Restore, Move, Size,
// Minimize, Maximize, separator, Close; with the four commands gone it is Move, separator, Close,
// so the separator is at position 1 (counting from 0). The removal by position must therefore come
// after the removals by command.
void TrimSystemMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    static const UINT kRemoved[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_SIZE};
    for (UINT id : kRemoved) DeleteMenu(menu, id, MF_BYCOMMAND);
    DeleteMenu(menu, 1, MF_BYPOSITION);  // the separator the removals leave at position 1
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kAboutCommand, "About...");
}

// The box is modal, so it closes only through EndDialog; Esc arrives as IDCANCEL. ShowAboutBox
// ignores the result of 1.
INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextA(box, IDC_ABOUT_VERSION, "Version " ZELVAN_VERSION);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(box, 1);
            return TRUE;
        case WM_CLOSE:
            EndDialog(box, 1);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// ---------------------------------------------------------------- WizardPage

WizardPage::WizardPage() {
    // Read once, when the object is made, and then used for both template and fonts.
    // g_Setup.Options must therefore be set before a page is constructed.
    DpiScale = CurrentDpiScale();
    HandCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));  // IDC_HAND, Windows 98 / 2000 and later
    if (!HandCursor)
        HandCursor = LoadCursorA((HINSTANCE)g_Setup.ModuleInstance, MAKEINTRESOURCEA(IDC_HAND_CURSOR));
    ArrowCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // Every page engine user destroys the closing page before a hook runs.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        SetClosingPageDestroyer(ClosingPageHook);
    }
}

// Covers a page deleted without passing through DestroyClosingPage. After DestroyClosingPage the
// parts are already gone and this second run finds nothing to free. The closing slot is cleared as
// well, so it never keeps a pointer to a deleted page.
WizardPage::~WizardPage() {
    DestroyPageParts(this);
    if (g_Setup.ClosingPage == this) g_Setup.ClosingPage = nullptr;
}

bool WizardPage::OnCommand(WPARAM, LPARAM) { return false; }
bool WizardPage::OnInitDialog(HWND, WPARAM, LPARAM) { return true; }
bool WizardPage::OnOtherMessage(UINT, WPARAM, LPARAM) { return false; }
bool WizardPage::OnNotify(WPARAM, LPARAM) { return false; }
bool WizardPage::OnPaint(WPARAM, LPARAM) { return false; }
bool WizardPage::OnTimer(WPARAM, LPARAM) { return false; }

WizardPage* ActivePage() { return (WizardPage*)g_Setup.ActivePage; }
WizardPage* ClosingPage() { return (WizardPage*)g_Setup.ClosingPage; }

HWND ActivePageWindow() {
    WizardPage* p = ActivePage();
    return p ? p->Window : nullptr;
}

bool ActivePageOnMainWindow() {
    WizardPage* p = ActivePage();
    return p && p->Window && !p->OwnWindow;
}

PageImageLoader SetPageImageLoader(PageImageLoader loader) {
    PageImageLoader old = g_ImageLoader;
    g_ImageLoader = loader;
    return old;
}

int32_t CurrentDpiScale() {
    HDC screen = GetDC(nullptr);
    // Without a screen context the usual 96 dots per inch are assumed.
    int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return ComputeDpiScale(dpi, (g_Setup.Options & kOptScaleDialogs) != 0);
}

// ---------------------------------------------------------------- templates

// Contract: the page's old bindings and controls are discarded first; on a
// failure the page has none.
int32_t LoadPageTemplateData(WizardPage* page, const ByteString& data) {
    ClearBindings(page);
    for (int32_t i = 0; i < page->Controls.Count; i++) FreeControl(page->Control(i));
    page->Controls.Clear();
    page->Required.Clear();

    TemplatePreparation prep;
    prep.LanguageId = g_Setup.LanguageId;
    prep.WindowText = GetSysColor(COLOR_WINDOWTEXT);
    prep.Window = GetSysColor(COLOR_WINDOW);
    prep.ButtonFace = GetSysColor(COLOR_BTNFACE);
    prep.DpiScale = page->DpiScale;
    PageTemplate t;
    int32_t result = ParseTemplate(data, t, &prep);
    if (result != kTemplateOk) return result;
    page->Header = t.Header;
    // The bindings change hands; the controls become page controls.
    for (int32_t i = 0; i < t.Bindings.Count; i++) page->Bindings.Insert(t.Binding(i), -1);
    // The list is emptied without deleting its entries: the page holds them now, and ClearBindings
    // frees them exactly once.
    t.Bindings.Clear();
    for (int32_t i = 0; i < t.Controls.Count; i++) {
        PageControl* c = new PageControl;
        // Copies only the template part of the control; the window, brush and image fields keep
        // their empty defaults until CreateControl fills them.
        static_cast<TemplateControl&>(*c) = *t.Control(i);
        page->Controls.Insert(c, -1);
    }
    // Comes after the header has been copied, because the fonts' size, face and flags are read
    // from page->Header.
    CreateFonts(page);
    return kTemplateOk;
}

int32_t LoadPageTemplate(WizardPage* page, uint32_t type) {
    int32_t index = FindTemplateOfType(g_Setup.Res.Pages, type);
    // A negative index is itself the result code, so it is passed on unchanged.
    if (index < 0) return index;
    const PageRecord* record = (const PageRecord*)g_Setup.Res.Pages.At(index);
    return LoadPageTemplateData(page, record->Template);
}

bool RegisterPageClass(HINSTANCE instance) {
    WNDCLASSA existing;
    // RegisterClassA fails for a name already registered, so a second page would otherwise be
    // taken for a failure.
    if (GetClassInfoA(instance, kPageClassName, &existing)) return true;
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.style = 0;
    wc.lpfnWndProc = PageWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPageClassName;
    return RegisterClassA(&wc) != 0;
}

// ---------------------------------------------------------------- building

int32_t BuildPage(WizardPage* page, uint32_t type, HWND parent, HINSTANCE instance, WizardPage** ownerSlot) {
    g_PageBeingBuilt = page;
    int32_t loaded = LoadPageTemplate(page, type);
    if (loaded != kTemplateOk) {
        g_PageBeingBuilt = nullptr;
        ByteString text;
        text.Format("Load template failed (%d)", (int)loaded);
        FatalError(text.CStr());
    }

    const TemplateHeader& h = page->Header;
    int32_t width = h.Width, height = h.Height;
    FrameMetrics m;
    m.EdgeX = GetSystemMetrics(SM_CXEDGE);
    m.BorderX = GetSystemMetrics(SM_CXBORDER);
    m.EdgeY = GetSystemMetrics(SM_CYEDGE);
    m.BorderY = GetSystemMetrics(SM_CYBORDER);
    m.Caption = GetSystemMetrics(SM_CYCAPTION);
    // The template gives the size of the client area, so the frame is added to copies and the
    // header keeps the original size. The position is worked out from the grown size in both
    // cases, so a page lands in the same place whether or not it has its own window.
    GrowByFrame(width, height, m);
    LayoutPoint at = PlacePage(WorkArea(), h.Alignment, h.X, h.Y, width, height);

    bool onMainWindow = !(h.Style & WS_VISIBLE) && (g_Setup.Toc.BackgroundOptions & kBgEnabled) && parent;
    int32_t clientWidth = 0, clientHeight = 0;
    if (onMainWindow) {
        // The controls go straight onto the main window, at the page's place
        // in its client area.
        POINT p = {at.X, at.Y};
        // Turns the screen position into an offset that CreateControl adds to every control. If
        // the page belongs at screen 300,200 and the parent's client area starts at 100,50, the
        // offset is 200,150 and a control at X 10 is created at X 210.
        ScreenToClient(parent, &p);
        page->Window = parent;
        page->OwnWindow = false;
        page->OffsetX = p.x;
        page->OffsetY = p.y;
        clientWidth = h.Width;
        clientHeight = h.Height;
    } else {
        page->OffsetX = page->OffsetY = 0;
        if (RegisterPageClass(instance)) {
            // WS_VISIBLE is held back so that the window stays hidden while its controls are
            // created; ShowWindow displays it once the page is complete.
            page->Window = CreateWindowExA(h.ExStyle | WS_EX_DLGMODALFRAME, kPageClassName, page->Header.Caption.CStr(),
                                           h.Style & ~WS_VISIBLE, at.X, at.Y, width, height, parent, nullptr,
                                           instance, nullptr);
        }
        page->OwnWindow = page->Window != nullptr;
        if (page->Window && h.Caption.Length) SetWindowTextA(page->Window, page->Header.Caption.CStr());
        RECT client = {0, 0, 0, 0};
        if (page->Window) GetClientRect(page->Window, &client);
        clientWidth = client.right;
        clientHeight = client.bottom;
    }

    if (page->Window) {
        PtrArray placed;  // the controls as plain template controls, for the cover test
        for (int32_t i = 0; i < page->Controls.Count; i++) {
            PageControl* c = page->Control(i);
            if (c->Kind == kKindStatic) page->StaticCount++;
            // The result is not needed: a control that could not be made stays in the list without
            // a window, and the page is built without it.
            CreateControl(page, c, instance);
            // The list stores untyped pointers, so the conversion to the base type has to be made
            // here, before the type is lost.
            placed.Insert(static_cast<TemplateControl*>(c), -1);
        }
        page->EraseBackground = PageNeedsErase(placed, clientWidth, clientHeight);
        if (page->HoverFlags & kHoverTracking) SetTimer(page->Window, kHoverTimerId, kHoverTimerPeriod, nullptr);
    }
    g_PageBeingBuilt = nullptr;
    page->OwnerSlot = ownerSlot;
    if (ownerSlot) *ownerSlot = page;

    // On this path the caller's slot already points to the page, but the page is neither
    // registered nor active, and a page waiting to be closed is left alone.
    if (!page->Window) return kPageNoWindow;
    g_OpenPages.Insert(page, -1);

    // Runs after the bound values are in the controls, so a field filled from a variable counts as
    // filled from the start.
    UpdateNextButton(page);
    // The window is not a real dialog, so the system does not send this message itself. The page
    // must already be in g_OpenPages, where PageWindowProc looks it up by handle.
    SendMessageA(page->Window, WM_INITDIALOG, 0, 0);
    if (PageControl* first = FindControlById(page, 1))
        if (first->Window) SetFocus(first->Window);
    if (page->OwnWindow) {
        TrimSystemMenu(page->Window);
        ShowWindow(page->Window, SW_SHOWNORMAL);
    }
    // A page on the main window takes the place of the one left as well:
    // the page left on a window of its own is destroyed here in both cases.
    if (ClosingPage() != page) DestroyClosingPage(true);
    // Set last, so while OnInitDialog runs this page is not yet the active one. Handlers that need
    // the page then must use their own object.
    g_Setup.ActivePage = page;
    return kPageBuilt;
}

// ---------------------------------------------------------------- controls

PageControl* FindControlById(WizardPage* page, uint32_t controlId) {
    if (!page) return nullptr;
    for (int32_t i = 0; i < page->Controls.Count; i++)
        if (page->Control(i)->Id == controlId) return page->Control(i);
    return nullptr;
}

// A null window is refused because progress bars and controls that could not be created have a
// null Window and would otherwise match.
PageControl* FindControlByWindow(WizardPage* page, HWND window) {
    if (!page || !window) return nullptr;
    for (int32_t i = 0; i < page->Controls.Count; i++)
        if (page->Control(i)->Window == window) return page->Control(i);
    return nullptr;
}

ProgressBar* FindProgressBar(WizardPage* page, uint32_t controlId) {
    if (!page) return nullptr;
    for (int32_t i = 0; i < page->Controls.Count; i++) {
        PageControl* c = page->Control(i);
        if (c->Kind == kKindProgress && c->Id == controlId && c->Bar) return c->Bar;
    }
    return nullptr;
}

void SetControlTextColour(WizardPage* page, HWND window, uint32_t colour) {
    PageControl* c = FindControlByWindow(page, window);
    if (!c) return;
    // Both colours are set together, so the control does not count as highlighted and the old
    // colour is not put back when the mouse leaves it.
    c->TextColour = colour;
    c->SavedTextColour = colour;
    InvalidateRect(window, nullptr, TRUE);
}

bool RequiredControlFilled(const PageControl* c) {
    if (!c->Window) return false;
    switch (c->Kind) {
        case kKindCheckBox:
        case kKindRadio:
            return SendMessageA(c->Window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        case kKindEdit:
            return GetWindowTextLengthA(c->Window) > 0;
        case kKindIpAddress: {
            DWORD address = 0;
            // The message returns how many of the four fields are filled: 10.0.0 with the last
            // field blank gives 3 and does not count as filled.
            return SendMessageA(c->Window, IPM_GETADDRESS, 0, (LPARAM)&address) == 4;
        }
        default:
            return true;
    }
}

// The search stops at the first unfilled control. A page with no required controls leaves filled
// at true, so its button is enabled.
void UpdateNextButton(WizardPage* page) {
    PageControl* next = FindControlById(page, 1);
    if (!next || !next->Window) return;
    bool filled = true;
    for (int32_t i = 0; i < page->Required.Count && filled; i++)
        filled = RequiredControlFilled((const PageControl*)page->Required.At(i));
    bool enabled = IsWindowEnabled(next->Window) != FALSE;
    if (enabled != filled) EnableWindow(next->Window, filled);
}

void SetIpAddress(HWND window, const ByteString& text) {
    uint32_t address = 0;
    if (ParseIpAddressText(text, address))
        SendMessageA(window, IPM_SETADDRESS, 0, (LPARAM)address);
    else
        SendMessageA(window, IPM_CLEARADDRESS, 0, 0);
}

int32_t GetIpAddress(HWND window, ByteString& text) {
    DWORD address = 0;
    int32_t filled = (int32_t)SendMessageA(window, IPM_GETADDRESS, 0, (LPARAM)&address);
    text = FormatIpAddressText(address, filled);
    return filled;
}

// ---------------------------------------------------------------- closing

void ClosePage(WizardPage* page, bool destroyNow) {
    if (!page) return;
    if (page->Window) KillTimer(page->Window, kHoverTimerId);
    if (!page->OwnWindow) destroyNow = true;
    for (int32_t i = 0; i < page->Bindings.Count; i++) {
        ValueBinding* b = page->Binding(i);
        PageControl* c = FindControlById(page, b->ControlId);
        // A binding whose control is missing or has no window is skipped, and its variable keeps
        // the value it had.
        if (!c || !c->Window) continue;
        ByteString text;
        switch (c->Kind) {
            case kKindCheckBox:
            case kKindRadio:
                text = FormatDecimal(CheckValue((uint32_t)SendMessageA(c->Window, BM_GETCHECK, 0, 0)));
                break;
            case kKindEdit:
            case kKindRichEdit:
                text = WindowText(c->Window);
                break;
            case kKindIpAddress:
                GetIpAddress(c->Window, text);
                break;
            case kKindListBox:
            case kKindComboBox: {
                LRESULT n = SendMessageA(c->Window, c->Kind == kKindListBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
                text = FormatDecimal(n < 0 ? -1 : (int32_t)n);
                break;
            }
            default:
                // Goes on to the next binding rather than leaving the switch, since a break here
                // would store an empty text in the variable.
                continue;  // nothing to read from this kind
        }
        b->ValueText = text;
        b->Number = ParseDecimal(text);
        StoreControlVariable(b->Name.CStr(), text.CStr());
    }
    // With the bindings gone, closing the same page a second time stores nothing more.
    ClearBindings(page);
    if (g_Setup.ActivePage == page) g_Setup.ActivePage = nullptr;
    for (int32_t i = 0; i < page->Controls.Count; i++) {
        PageControl* c = page->Control(i);
        // A page that waits in its own window can still be visible, so its buttons are disabled to
        // stop further clicks from reaching its handlers.
        if (c->Window && (c->Kind == kKindButton || c->Kind == kKindCheckBox || c->Kind == kKindRadio))
            EnableWindow(c->Window, FALSE);
    }
    // One page waits at a time: an earlier one still waiting goes first.
    if (ClosingPage() && ClosingPage() != page) DestroyClosingPage(true);
    g_Setup.ClosingPage = page;
    // The page may be deleted in this call, so a caller must not use its pointer afterwards when
    // it passed destroyNow or the page had no window of its own.
    if (destroyNow) DestroyClosingPage(true);
}

void DestroyClosingPage(bool release) {
    WizardPage* page = ClosingPage();
    if (!page) return;
    // Cleared before anything is destroyed, so a call that arrives while the windows are going
    // down finds no closing page and cannot free the same one twice.
    g_Setup.ClosingPage = nullptr;
    DestroyPageParts(page);
    // Without release the object survives, stripped of its window, controls and fonts, and stays
    // with whoever holds it.
    if (!release) return;
    if (page->Dispatching > 0)
        page->DeletePending = true;  // its window procedure deletes it on the way out
    else
        delete page;
}

void ShowAboutBox(HWND owner) {
    DialogBoxParamA((HINSTANCE)g_Setup.ModuleInstance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutProc, 0);
}
