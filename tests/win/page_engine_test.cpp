// The page engine with real windows: pages built from templates written byte
// by byte from the format table, their controls' classes, texts and places,
// the bound values in and out, the required edit and the Next button, the
// drawn bars' pixels, WM_USER+2, the erase answer of a covered page, the
// image-strip frames, hover over a hyperlink, and the page's life (closing,
// destroying, a page freed from inside its own handler).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/toc_bits.h"
#include "foundation/state/setup_state.h"
#include "fsutil/system_library.h"
#include "package/plugin.h"
#include "foundation/state/plugin_state.h"
#include "package/resource_records.h"
#include "tests/host/template_bytes.h"
#include "text/variables.h"
#include "win_test_util.h"
#include "wizard/page_engine.h"

namespace {

using templatebytes::Bytes;
using wintest::Str;

// The type links a stored record to the page that is asked for: AddRecord files a template under
// it and BuildPage is given the same number. Tests that need other templates use 21, 22 and 23,
// and 99 stands for a type without a record.
const uint32_t kPageType = 20;
// A COLORREF keeps red in its low byte, so this value is 0x00FF0000, the text colour word of bar
// 1012 in FullControls. kGreen is 0x0000FF00 in the same way, the word of bar 1014.
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 255, 0);

// One control of a template. The tables below fill it by position, so the order of the fields must
// not change without changing every table. Template writes the fields in this same order.
struct Ctl {
    uint32_t style, exStyle, kind, subtype, id;
    int32_t x, y, w, h;
    // Two colour words and an action word. A colour with a bit set above the low 24 is a special
    // value, not an RGB: text 0x1000000 is expected to come out as the system's window text
    // colour. For the browse button the action holds the target's id in the high half and 2 in the
    // low half.
    uint32_t text, back, action;
    std::string caption;
    int32_t image;
};

const uint32_t kChild = WS_CHILD | WS_VISIBLE;

// A version-5 template: bindings, the nine header words, font, caption, controls.
ByteString Template(uint32_t style, int32_t x, int32_t y, int32_t w, int32_t h, const std::string& caption,
                    const std::vector<std::pair<std::string, uint32_t>>& bindings, const std::vector<Ctl>& controls) {
    Bytes t;
    t.Raw("RTT").U32(5);
    // Each list is preceded by its count, here and for the controls below, and the count comes
    // from the vector itself, so it cannot disagree with the entries. An empty list is written as
    // a bare 0.
    t.U32((uint32_t)bindings.size());
    for (const auto& b : bindings) t.Text(b.first).U32(b.second);
    // The fourth word, 77, is the number that the plug-in test later looks for as "page=77" in the
    // log. The last four are the page's place and size; a negative coordinate would be written as
    // its two's complement.
    t.U32(style).U32(0).U32(0).U32(77).U32(0).U32((uint32_t)x).U32((uint32_t)y).U32((uint32_t)w).U32((uint32_t)h);
    t.U16(8).U16(0).Text("MS Sans Serif").Text(caption);
    t.U32((uint32_t)controls.size());
    for (const Ctl& c : controls) {
        t.U32(c.style).U32(c.exStyle).U32(c.kind).U32(c.subtype).U32(c.id);
        t.U32((uint32_t)c.x).U32((uint32_t)c.y).U32((uint32_t)c.w).U32((uint32_t)c.h);
        // The caption comes between the action and the image word, and a reader of consecutive
        // fields would misread all later controls if this order changed. The image number is
        // signed: -2, used by the controls without a picture, goes out as 0xFFFFFFFE.
        t.U32(c.text).U32(c.back).U32(c.action).Text(c.caption).U32((uint32_t)c.image);
    }
    return t.Get();
}

// The full page: a hyperlink, a bold static with only a language-1 section,
// a required bound edit, a bound check box, a bound list, an IP address, two
// drawn bars (blocks and continuous), Next and Cancel.
std::vector<Ctl> FullControls() {
    // The tests look controls up by the fifth value, the id, and hover tests rely on the
    // coordinates too. The extended style 0x80000000 is the engine's own bit: it makes static 1002
    // bold and edit 1003 required. For the two bars the first value is no window style but the
    // look, 0 for blocks and 1 for continuous.
    return {
        {kChild, 0, 1, 0, 1001, 10, 10, 200, 20, 0x1000000, 0x4000000, 0,
         "HyperLink: TEXT=\"Visit <Site>\" Link=\"http://<Host>/x\"", -2},
        {kChild, 0x80000000, 1, 0, 1002, 10, 32, 200, 16, 0x1000000, 0x3000000, 0,
         "<LangID=1>Hello</LangID=1><LangID=7>Hallo</LangID=7>", -2},
        {kChild | WS_TABSTOP | ES_AUTOHSCROLL, 0x80000000 | WS_EX_CLIENTEDGE, 5, 0, 1003, 10, 50, 150, 20, 0x1000000,
         0x2000000, 0, "", -2},
        {kChild | BS_AUTOCHECKBOX, 0, 3, 0, 1004, 10, 75, 150, 16, 0x1000000, 0x3000000, 0, "Agree", -2},
        {kChild | WS_BORDER | LBS_NOTIFY, 0, 7, 0, 1007, 170, 50, 100, 60, 0x1000000, 0x2000000, 0, "a\r\nb\r\nc", -2},
        {kChild, 0, 13, 0, 1013, 10, 95, 150, 20, 0x1000000, 0x2000000, 0, "10.0.0.1", -2},
        {0, 0, 12, 0, 1012, 10, 200, 204, 20, 0x00FF0000, 0, 0, "", -2},
        {1, 0, 12, 0, 1014, 10, 225, 104, 18, 0x0000FF00, 0, 0, "", -2},
        {kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 2, 0, 1, 200, 250, 75, 23, 0x1000000, 0x3000000, 0, "Next", -2},
        {kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 2, 0, 2, 280, 250, 75, 23, 0x1000000, 0x3000000, 0, "Cancel", -2},
    };
}

// WS_VISIBLE is what gives the page a window of its own, and WS_SYSMENU gives that window the
// system menu which the first test inspects.
const uint32_t kPopupVisible = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
// Without WS_VISIBLE, while the background is on, a page is drawn on the
// main window: the tests that need no window of the page's own use it (under
// Wine without a window manager, destroying a page window of its own waits
// two seconds for its withdrawal).
const uint32_t kOnMain = WS_POPUP;

// A page class that records what reaches its handlers.
struct RecordingPage : WizardPage {
    int inits = 0;
    std::vector<uint32_t> commands;
    // Set this together with the pointer below, because the handler reads the flag through that
    // pointer once it has closed the page.
    bool closeOnCommand = false;
    // Points to a flag outside the page, since the page's own memory is gone by the time a test
    // asks whether it was deleted.
    bool* deleted = nullptr;
    ~RecordingPage() override {
        if (deleted) *deleted = true;
    }
    bool OnInitDialog(HWND, WPARAM, LPARAM) override {
        inits++;
        return true;
    }
    bool OnCommand(WPARAM wParam, LPARAM) override {
        // The low word is the control's id; the notice code in the high word is dropped. A change
        // notice of edit 1003 is therefore recorded as plain 1003.
        commands.push_back(LOWORD(wParam));
        if (closeOnCommand && LOWORD(wParam) == 2) {
            // The page must stay alive until this handler returns, as the next line still reads a
            // member of it. The engine has to put off the delete to the end of the message, and
            // PageClosedFromItsOwnHandler checks that it happens by the time SendMessage is back.
            ClosePage(this, true);
            EXPECT_FALSE(*deleted);  // not freed under its own handler
        }
        return true;
    }
};

// Hands every message of the main window to the engine, which is how a page without its own window
// receives its commands, mouse moves and colour requests.
LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PageWindowProc(w, m, wp, lp); }

// The strip loader: five 20-pixel frames in distinct colours, or a strip of
// exactly 3 x 20 + 3 pixels for image id 6.
const COLORREF kFrames[5] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0)};
int32_t StripLoader(int32_t imageId, int32_t, int32_t, HBITMAP* bitmap, int32_t* width) {
    // The short strip is 63 pixels wide: frames 0 to 2 fit whole and the fourth, starting at x 60,
    // has 3 pixels left. The loop below still fills five rectangles, and GDI clips what lies
    // outside the bitmap.
    int32_t w = imageId == 6 ? 63 : 100;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a 1 x 1 monochrome bitmap
    // and a bitmap compatible with it would lose the frame colours.
    HBITMAP b = CreateCompatibleBitmap(screen, w, 10);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, b);
    for (int f = 0; f < 5; f++) {
        RECT r = {f * 20, 0, f * 20 + 20, 10};
        HBRUSH brush = CreateSolidBrush(kFrames[f]);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The bitmap has to leave this context before it is handed over, since a bitmap can be
    // selected into one device context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    *bitmap = b;
    *width = w;
    return 1;
}

class PageEngine : public ::testing::Test {
  protected:
    // One main window for the suite: under Wine without a window manager
    // destroying a top-level window waits two seconds for its withdrawal.
    static HWND main;

    static void SetUpTestSuite() {
        InitCommonControlsAtRunTime();
        g_Setup.ModuleInstance = GetModuleHandleA(nullptr);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = (HINSTANCE)g_Setup.ModuleInstance;
        // The erase test compares a pixel with COLOR_WINDOW, so this brush and that expected value
        // belong together.
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "PageEngineTestMain";
        RegisterClassA(&wc);
        // A popup without caption or border has a client area as large as the window. It is
        // visible so that the bar test can read pixels back from it.
        main = CreateWindowExA(0, "PageEngineTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, wc.hInstance, nullptr);
    }
    static void TearDownTestSuite() {
        DestroyWindow(main);  // once: the other tests of the program see no stray window
        main = nullptr;
    }
    // Puts the shared state at a known start before each test: the background is off, so a test
    // that wants its page on the main window must switch it on itself, and language 9 decides
    // which caption section is taken. The two variables feed the hyperlink of FullControls.
    void SetUp() override {
        ASSERT_NE(nullptr, main);
        g_Setup.Window = main;
        g_Setup.LanguageId = 9;
        g_Setup.Toc.BackgroundOptions = 0;
        wintest::ResetVariables();
        SetVariableText("<Site>", "Zelvan");
        SetVariableText("<Host>", "example.test");
    }
    void TearDown() override {
        // A page closed without being destroyed still waits here, so it goes first, while the main
        // window is still known to the engine. The records and variables follow.
        DestroyClosingPage(true);
        // The list holds plain pointers, so each record that AddRecord made with new is deleted
        // through its real type before the list is cleared.
        for (int32_t i = 0; i < g_Setup.Res.Pages.Count; i++) delete (PageRecord*)g_Setup.Res.Pages.At(i);
        g_Setup.Res.Pages.Clear();
        g_Setup.Window = nullptr;
        g_Setup.Toc.BackgroundOptions = 0;
        // Takes StripLoader out again, so that a later test does not get its coloured strips.
        SetPageImageLoader(nullptr);
        wintest::ResetVariables();
    }
    // The record belongs to the list until TearDown deletes it. Several records may lie side by
    // side when their types differ, as the erase test does with 21 and 22.
    void AddRecord(const ByteString& data, uint32_t type = kPageType) {
        PageRecord* r = new PageRecord;
        r->Template = data;
        r->Type = type;
        g_Setup.Res.Pages.Insert(r, -1);
    }
    // Null has two meanings: the page has no such control, or the control has no window. The first
    // test uses this for the drawn bar 1012.
    HWND Item(WizardPage* page, uint32_t id) {
        PageControl* c = FindControlById(page, id);
        return c ? c->Window : nullptr;
    }
    static std::string ClassOf(HWND w) {
        char name[64] = {};
        GetClassNameA(w, name, sizeof name);
        return name;
    }
    // Longer texts are cut at 255 characters, which also limits the path that the browse test can
    // compare.
    static std::string TextOf(HWND w) {
        char text[256] = {};
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // Handles what is waiting in this thread's queue and returns as soon as it is empty, without
    // blocking. Paint messages are produced here as well, so pending drawing is finished before a
    // test reads pixels.
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
};
HWND PageEngine::main = nullptr;

TEST_F(PageEngine, BuildsTheControlsWithTextsAndValues) {
    // The values must be set before BuildPage, which copies them into the bound controls. "2" is a
    // zero-based row, so it selects the third line, "c", of the list.
    SetVariableText("<UserEdit>", "Alice");
    SetVariableNumber("<Agree>", 1);
    SetVariableText("<Pick>", "2");
    AddRecord(Template(kPopupVisible, 0, 0, 400, 300, "<LangID=9>Nine</LangID=9><LangID=1>One</LangID=1>",
                       {{"<UserEdit>", 1003}, {"<Agree>", 1004}, {"<Pick>", 1007}}, FullControls()));
    // Made with new because the engine deletes the page when it is destroyed. The slot is filled
    // by BuildPage and must be null again after that, which the end of this test checks.
    RecordingPage* page = new RecordingPage;
    WizardPage* slot = nullptr;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, &slot));
    EXPECT_EQ(page, slot);
    EXPECT_EQ(page, ActivePage());
    EXPECT_EQ(page->Window, ActivePageWindow());
    EXPECT_FALSE(ActivePageOnMainWindow());
    EXPECT_EQ(1, page->inits);
    ASSERT_TRUE(page->OwnWindow);
    EXPECT_EQ("ZIDialogTemplate", ClassOf(page->Window));
    EXPECT_EQ("Nine", TextOf(page->Window));

    // The comparison below ignores case, as Windows does for class names.
    struct Row {
        uint32_t id;
        const char* cls;
    } classes[] = {{1001, "Static"}, {1002, "Static"}, {1003, "Edit"}, {1004, "Button"},
                   {1007, "ListBox"}, {1013, "SysIPAddress32"}, {1, "Button"}, {2, "Button"}};
    for (const Row& r : classes) {
        SCOPED_TRACE(r.id);
        ASSERT_NE(nullptr, Item(page, r.id));
        EXPECT_EQ(0, lstrcmpiA(r.cls, ClassOf(Item(page, r.id)).c_str()));
        EXPECT_EQ(page->Window, GetParent(Item(page, r.id)));
        // The window carries the template's id, so the id in a WM_COMMAND leads back to the
        // control.
        EXPECT_EQ((int)r.id, GetDlgCtrlID(Item(page, r.id)));
    }
    EXPECT_EQ(nullptr, Item(page, 1012));  // the drawn bar has no window
    EXPECT_NE(nullptr, FindProgressBar(page, 1012));
    EXPECT_EQ(nullptr, FindProgressBar(page, 1001));

    // texts: the hyperlink's caption expanded, its target expanded; the
    // language-1 section when the current language has none
    PageControl* link = FindControlById(page, 1001);
    EXPECT_TRUE(link->IsHyperlink());
    EXPECT_EQ("Visit Zelvan", TextOf(link->Window));
    EXPECT_EQ("http://example.test/x", Str(link->LinkTarget));
    EXPECT_EQ(1, GetWindowLongPtrA(link->Window, GWLP_USERDATA));
    EXPECT_TRUE(page->HoverFlags & kHoverTracking);
    EXPECT_EQ("Hello", TextOf(Item(page, 1002)));
    EXPECT_EQ(page->Fonts[kFontBold], (HFONT)SendMessageA(Item(page, 1002), WM_GETFONT, 0, 0));
    EXPECT_EQ(page->Fonts[kFontUnderline], (HFONT)SendMessageA(link->Window, WM_GETFONT, 0, 0));
    EXPECT_EQ(page->Fonts[kFontNormal], (HFONT)SendMessageA(Item(page, 1), WM_GETFONT, 0, 0));
    // the engine bit is not passed on to the window
    EXPECT_EQ(0, GetWindowLongA(Item(page, 1003), GWL_EXSTYLE) & 0x80000000);

    // positions: the template's, on the page's client area
    RECT r;
    // GetWindowRect answers in screen coordinates, and mapping the rectangle as two points turns
    // it into the page's client coordinates. The height is not a dependable number here: a list
    // box without LBS_NOINTEGRALHEIGHT trims itself to whole lines.
    GetWindowRect(Item(page, 1007), &r);
    MapWindowPoints(nullptr, page->Window, (POINT*)&r, 2);
    EXPECT_EQ(170, r.left);
    EXPECT_EQ(50, r.top);
    EXPECT_EQ(100, r.right - r.left);

    // bound values in
    EXPECT_EQ("Alice", TextOf(Item(page, 1003)));
    EXPECT_EQ(BST_CHECKED, SendMessageA(Item(page, 1004), BM_GETCHECK, 0, 0));
    EXPECT_EQ(3, SendMessageA(Item(page, 1007), LB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, SendMessageA(Item(page, 1007), LB_GETCURSEL, 0, 0));
    ByteString ip;
    EXPECT_EQ(4, GetIpAddress(Item(page, 1013), ip));
    EXPECT_EQ("10.0.0.1", Str(ip));

    // the system menu: About... appended, the size entries gone
    HMENU menu = GetSystemMenu(page->Window, FALSE);
    char entry[32] = {};
    EXPECT_GT(GetMenuStringA(menu, kAboutCommand, entry, sizeof entry, MF_BYCOMMAND), 0);
    EXPECT_STREQ("About...", entry);
    // GetMenuState answers -1 for an entry that does not exist, so this tells a removed entry from
    // one that is merely greyed.
    EXPECT_EQ(-1, (int)GetMenuState(menu, SC_SIZE, MF_BYCOMMAND));
    EXPECT_EQ(-1, (int)GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND));

    // required edit: Next follows it at each command of the page
    HWND next = Item(page, 1), edit = Item(page, 1003);
    // The bound text "Alice" already fills the required edit, so Next starts enabled.
    EXPECT_TRUE(IsWindowEnabled(next));
    SetWindowTextA(edit, "");
    // The notice is sent by hand, so the check does not depend on whether setting the text raises
    // one.
    SendMessageA(page->Window, WM_COMMAND, MAKEWPARAM(1003, EN_CHANGE), (LPARAM)edit);
    EXPECT_FALSE(IsWindowEnabled(next));
    SetWindowTextA(edit, "Bob");
    SendMessageA(page->Window, WM_COMMAND, MAKEWPARAM(1003, EN_CHANGE), (LPARAM)edit);
    EXPECT_TRUE(IsWindowEnabled(next));

    // WM_CLOSE is Cancel
    page->commands.clear();
    SendMessageA(page->Window, WM_CLOSE, 0, 0);
    ASSERT_EQ(1u, page->commands.size());
    EXPECT_EQ(2u, page->commands[0]);

    // values out: Number/Constant records in the place of exactly those names
    SendMessageA(Item(page, 1004), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(Item(page, 1007), LB_SETCURSEL, 1, 0);
    // The index is kept to show that closing replaces the record in its place. The variable set
    // next differs only in case and must survive the write-back, which proves that the page
    // matches names exactly.
    int32_t editIndex = FindVariable("<UserEdit>");
    SetVariableText("<useredit>", "other case");
    // The handle is copied because the page object is gone once the closing page is destroyed,
    // while the test still asks about the window after that.
    HWND pageWindow = page->Window;
    // With false the page is retired but not destroyed: it stops being the active page, writes its
    // values back and waits as the closing page with its window still up.
    ClosePage(page, false);
    EXPECT_EQ(page, ClosingPage());
    EXPECT_EQ(nullptr, ActivePage());
    EXPECT_FALSE(IsWindowEnabled(next));  // buttons disabled
    EXPECT_FALSE(IsWindowEnabled(Item(page, 1004)));
    EXPECT_TRUE(IsWindow(pageWindow));    // its window waits for the next page
    EXPECT_EQ(editIndex, FindVariable("<UserEdit>"));
    // Fetched only now, because the close puts a new record at this index. The kind is expected to
    // be Number even for the text "Bob".
    const Variable* v = (const Variable*)g_Setup.Variables.At(editIndex);
    EXPECT_EQ(kKindNumber, v->kind);
    EXPECT_EQ(kSourceConstant, v->source);
    EXPECT_EQ("Bob", Str(v->text));
    EXPECT_STREQ("other case", GetVariableText("<useredit>"));
    EXPECT_STREQ("0", GetVariableText("<Agree>"));
    EXPECT_STREQ("1", GetVariableText("<Pick>"));
    EXPECT_EQ(1, GetVariableNumber("<Pick>"));
    EXPECT_EQ(0, page->Bindings.Count);

    DestroyClosingPage(true);
    EXPECT_FALSE(IsWindow(pageWindow));
    // The engine clears the caller's slot itself, so the caller is not left with a pointer to a
    // deleted page.
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(nullptr, ClosingPage());
    EXPECT_EQ(0, g_OpenPages.Count);
}

TEST_F(PageEngine, DrawnBarsAndTheirMessage) {
    // Together with a style that lacks WS_VISIBLE this puts the page on the main window, hence the
    // page offsets added to the coordinates further down.
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    AddRecord(Template(kOnMain, 0, 0, 400, 300, "Bars", {}, FullControls()));
    WizardPage* page = new WizardPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    EXPECT_TRUE(page->Header.PageFlags & kPageHasBars);
    ProgressBar* blocks = FindProgressBar(page, 1012);
    ProgressBar* cont = FindProgressBar(page, 1014);
    ASSERT_NE(nullptr, blocks);
    ASSERT_NE(nullptr, cont);
    EXPECT_EQ(kBarBlocks, blocks->Flags);
    EXPECT_EQ(kBarContinuous, cont->Flags);
    // 204 wide: inside 198, 198 mod 12 = 6, 198 mod 13 = 3: blocks of 11
    EXPECT_EQ(11, blocks->BlockWidth);
    // The bar draws into its own memory context first, so its picture can be checked in the bar's
    // own coordinates without anything being painted on the screen.
    HDC dc = (HDC)blocks->MemoryDc;
    COLORREF face = GetPixel(dc, 5, 10);  // position 0: the inside is button face
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);

    // 50 %: filled 100, (100 + 6) / 13 = 8 blocks; block 7 is x 94..105
    blocks->SetPosition(50);
    // Blocks start every 13 pixels: block 7 at 3 + 7 * 13 = 94 and block 8 at 107. So x 99 lies in
    // the last filled block, and x 110 in the first one that is still empty.
    EXPECT_EQ(kBlue, GetPixel(dc, 99, 10));
    EXPECT_EQ(face, GetPixel(dc, 110, 10));
    EXPECT_EQ(face, GetPixel(dc, 99, 2));  // above the blocks
    blocks->SetPosition(101);               // ignored
    blocks->SetPosition(-1);
    // Clamping would have left 100 or 0 here; a value outside 0 to 100 must leave the position as
    // it was.
    EXPECT_EQ(50, blocks->Position);
    EXPECT_EQ(kBlue, GetPixel(dc, 99, 10));
    EXPECT_EQ(face, GetPixel(dc, 110, 10));

    // the copy on the page, at the bar's place
    Pump();
    // Comes after the queue is emptied, so that a late erase of the window cannot wipe the bar
    // before the pixels are read.
    blocks->Redraw();
    HDC pageDc = GetDC(page->Window);
    EXPECT_EQ(kBlue, GetPixel(pageDc, page->OffsetX + 10 + 99, page->OffsetY + 200 + 10));
    EXPECT_EQ(face, GetPixel(pageDc, page->OffsetX + 10 + 110, page->OffsetY + 200 + 10));
    ReleaseDC(page->Window, pageDc);

    // WM_USER+2 sets the bar of that id only
    SendMessageA(page->Window, kMsgSetPageBar, 100, 1012);
    EXPECT_EQ(100, blocks->Position);
    EXPECT_EQ(0, cont->Position);
    // At 100 % the filled width is 204 - 4 = 200, and (200 + 6) / 13 gives 15 blocks, so block 8
    // is now drawn and x 110 turns blue.
    EXPECT_EQ(kBlue, GetPixel(dc, 110, 10));
    SendMessageA(page->Window, kMsgSetPageBar, 30, 9999);
    EXPECT_EQ(100, blocks->Position);
    SendMessageA(page->Window, kMsgSetPageBar, 50, 1014);
    EXPECT_EQ(50, cont->Position);
    // continuous at 50 %: filled (104 - 4) / 2 = 50, x 2..52
    HDC cdc = (HDC)cont->MemoryDc;
    EXPECT_EQ(kGreen, GetPixel(cdc, 10, 14));
    EXPECT_EQ(kGreen, GetPixel(cdc, 51, 15));
    // The right end of the range is exclusive: x 51 is the last green pixel and x 52 the first
    // empty one, which pins the edge exactly.
    EXPECT_EQ(face, GetPixel(cdc, 52, 15));
    EXPECT_EQ(face, GetPixel(cdc, 90, 14));

    ClosePage(page, true);
    EXPECT_EQ(nullptr, ClosingPage());
}

TEST_F(PageEngine, PageOnTheMainWindow) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    // no WS_VISIBLE: the controls go onto the main window, at the page's place
    AddRecord(Template(WS_POPUP | WS_CAPTION, 30, 40, 300, 200, "Main", {}, FullControls()));
    WizardPage* page = new WizardPage;
    WizardPage* slot = nullptr;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, &slot));
    EXPECT_FALSE(page->OwnWindow);
    EXPECT_EQ(main, page->Window);
    EXPECT_TRUE(ActivePageOnMainWindow());
    RECT area;
    // The template's place counts from the work area of the screen, while the offsets are in the
    // main window's client coordinates. With the work area and the window both starting at 0, 0
    // the offsets are 30 and 40, and the list at 170, 50 lands at 200, 90.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(area.left + 30 - origin.x, page->OffsetX);
    EXPECT_EQ(area.top + 40 - origin.y, page->OffsetY);
    RECT r;
    HWND list = Item(page, 1007);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(main, GetParent(list));
    GetWindowRect(list, &r);
    MapWindowPoints(nullptr, main, (POINT*)&r, 2);
    EXPECT_EQ(170 + page->OffsetX, r.left);
    EXPECT_EQ(50 + page->OffsetY, r.top);
    ProgressBar* bar = FindProgressBar(page, 1012);
    ASSERT_NE(nullptr, bar);
    // A bar has no window to carry its place, so it keeps the offset already added in.
    EXPECT_EQ(10 + page->OffsetX, bar->Left);
    EXPECT_EQ(200 + page->OffsetY, bar->Top);

    // closing it destroys its controls at once, never the main window
    ClosePage(page, false);
    // A page on the main window has no window that could stay up for its successor, so even false
    // removes it completely, unlike the page with its own window in the first test.
    EXPECT_FALSE(IsWindow(list));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(nullptr, ClosingPage());
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(0, g_OpenPages.Count);
}

TEST_F(PageEngine, EraseAnswerFollowsTheCover) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    // one static covering the whole client area
    std::vector<Ctl> cover = {{kChild, 0, 1, 0, 1100, 0, 0, 2000, 2000, 0x1000000, 0x3000000, 0, "cover", -2}};
    // The control covers 100 x 100 of a 300 x 200 page, so the background shows around it and has
    // to be erased.
    std::vector<Ctl> part = {{kChild, 0, 1, 0, 1100, 0, 0, 100, 100, 0x1000000, 0x3000000, 0, "part", -2}};
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Cover", {}, cover), 21);
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Part", {}, part), 22);
    // Fills the bitmap beforehand with a colour that no brush here uses, so an untouched pixel can
    // be told from an erased one.
    const COLORREF kMagenta = RGB(255, 0, 255);
    struct Row {
        uint32_t type;
        bool erased;
    } rows[] = {{21, false}, {22, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        WizardPage* page = new WizardPage;
        ASSERT_EQ(kPageBuilt, BuildPage(page, row.type, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
        EXPECT_EQ(row.erased, page->EraseBackground);
        HDC screen = GetDC(page->Window);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP b = CreateCompatibleBitmap(screen, 50, 50);
        ReleaseDC(page->Window, screen);
        HGDIOBJ old = SelectObject(dc, b);
        RECT all = {0, 0, 50, 50};
        HBRUSH magenta = CreateSolidBrush(kMagenta);
        FillRect(dc, &all, magenta);
        DeleteObject(magenta);
        LRESULT answer = PageWindowProc(page->Window, WM_ERASEBKGND, (WPARAM)dc, 0);
        // Both pages answer non-zero, which tells Windows that the background is dealt with. Only
        // the pixel shows whether anything was painted.
        EXPECT_NE(0, answer);
        EXPECT_EQ(row.erased ? GetSysColor(COLOR_WINDOW) : kMagenta, GetPixel(dc, 5, 5));  // the main window's brush
        // The bitmap is taken out of the context first, because GDI does not delete a bitmap that
        // is still selected.
        SelectObject(dc, old);
        DeleteObject(b);
        DeleteDC(dc);
        ClosePage(page, true);
    }
}

TEST_F(PageEngine, ImageStripFrames) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    SetPageImageLoader(StripLoader);
    std::vector<Ctl> buttons = {
        {kChild | BS_OWNERDRAW, 0, 2, 0, 1200, 10, 10, 20, 10, 0x1000000, 0x000000, 0, "", 5},
        {kChild | BS_OWNERDRAW, 0, 2, 0, 1201, 40, 10, 20, 10, 0x1000000, 0x000000, 0, "", 6},
    };
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Strip", {}, buttons));
    WizardPage* page = new WizardPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    EXPECT_TRUE(page->HoverFlags & kHoverTracking);
    PageControl* wide = FindControlById(page, 1200);
    PageControl* narrow = FindControlById(page, 1201);
    ASSERT_NE(nullptr, wide->MemoryDc);
    EXPECT_EQ(100, wide->ImageWidth);
    EXPECT_EQ(63, narrow->ImageWidth);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP b = CreateCompatibleBitmap(screen, 20, 10);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, b);
    // The frames stand for normal, pressed, disabled, hot and focused, in that order. The narrow
    // strip has no whole fourth or fifth frame, so hot and focused fall back to frame 0, while
    // pressed still finds frame 1 and wins over hot.
    struct Row {
        PageControl* c;
        UINT state;
        bool hot;
        int frame;
    } rows[] = {
        {wide, 0, false, 0},           {wide, ODS_SELECTED, false, 1}, {wide, ODS_DISABLED, false, 2},
        {wide, 0, true, 3},            {wide, ODS_FOCUS, false, 4},    {narrow, 0, true, 0},
        {narrow, ODS_FOCUS, false, 0}, {narrow, ODS_SELECTED, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.c->Id * 100 + row.state + row.hot);
        // The hot state is written directly, so each row is independent of the mouse and of the
        // row before it.
        row.c->Hot = row.hot ? 1 : 0;
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_BUTTON;
        d.CtlID = row.c->Id;
        d.itemState = row.state;
        d.hwndItem = row.c->Window;
        d.hDC = dc;
        d.rcItem = {0, 0, 20, 10};
        EXPECT_EQ(1, PageWindowProc(page->Window, WM_DRAWITEM, row.c->Id, (LPARAM)&d));
        EXPECT_EQ(kFrames[row.frame], GetPixel(dc, 10, 5));
    }
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);

    // hover: the mouse over the button makes it hot (no hand cursor for a
    // button); a move over the page elsewhere takes it back
    wide->Hot = 0;
    narrow->Hot = 0;
    // Windows sends WM_SETCURSOR to the parent with the child under the mouse in wParam, so this
    // acts as a move over the button without touching the real cursor.
    SendMessageA(main, WM_SETCURSOR, (WPARAM)wide->Window, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(1u, wide->Hot & 1);
    EXPECT_EQ(wide, page->Hovered);
    EXPECT_EQ(kHoverOverItem | kHoverIsButton, page->HoverFlags & (kHoverOverItem | kHoverIsButton));
    // The point 200, 150 lies on the page but outside both buttons, which span x 10 to 30 and 40
    // to 60 at y 10 to 20.
    SendMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(page->OffsetX + 200, page->OffsetY + 150));
    EXPECT_EQ(0u, wide->Hot & 1);
    EXPECT_EQ(nullptr, page->Hovered);
    // a click on a hot button clears its hot state
    SendMessageA(main, WM_SETCURSOR, (WPARAM)narrow->Window, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(1u, narrow->Hot & 1);
    // The point 45, 15 falls on the narrow button, which was made hot just before.
    SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(page->OffsetX + 45, page->OffsetY + 15));
    EXPECT_EQ(0u, narrow->Hot & 1);
    // a disabled button does not become hot
    EnableWindow(wide->Window, FALSE);
    SendMessageA(main, WM_SETCURSOR, (WPARAM)wide->Window, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(0u, wide->Hot & 1);
    ClosePage(page, true);
}

TEST_F(PageEngine, HyperlinkHover) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    AddRecord(Template(kOnMain, 0, 0, 400, 300, "Hover", {}, FullControls()));
    WizardPage* page = new WizardPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    PageControl* link = FindControlById(page, 1001);
    uint32_t colour = link->TextColour;
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), colour);  // the special value converted
    ASSERT_FALSE(page->OwnWindow);
    // The link covers x 10 to 210 and y 10 to 30, so 20, 15 hits it. The highlight colour 0x0000FF
    // is red, and the former colour is saved in the control so that leaving can restore it.
    SendMessageA(page->Window, WM_MOUSEMOVE, 0, MAKELPARAM(page->OffsetX + 20, page->OffsetY + 15));
    EXPECT_EQ(link, page->Hovered);
    EXPECT_EQ(kHoverOverItem, page->HoverFlags & (kHoverOverItem | kHoverIsButton));
    EXPECT_EQ(0x0000FFu, link->TextColour);
    EXPECT_EQ(colour, link->SavedTextColour);
    // A non-zero answer ends the cursor handling, so the default procedure does not set the arrow
    // again.
    EXPECT_EQ(1, SendMessageA(page->Window, WM_SETCURSOR, (WPARAM)page->Window, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    SendMessageA(page->Window, WM_MOUSEMOVE, 0, MAKELPARAM(page->OffsetX + 300, page->OffsetY + 150));
    EXPECT_EQ(nullptr, page->Hovered);
    EXPECT_EQ(0u, page->HoverFlags & kHoverOverItem);
    EXPECT_EQ(colour, link->TextColour);

    // the hover timer: a highlight stays while the cursor is on the link and
    // goes when the cursor has left it without a mouse move reaching the page
    SendMessageA(page->Window, WM_MOUSEMOVE, 0, MAKELPARAM(page->OffsetX + 20, page->OffsetY + 15));
    ASSERT_EQ(0x0000FFu, link->TextColour);
    RECT r;
    GetWindowRect(link->Window, &r);
    // So far the mouse moves were only messages. The timer looks at where the cursor really is, so
    // from here on it must be moved for real.
    ASSERT_TRUE(SetCursorPos(r.left + 5, r.top + 5));
    SendMessageA(page->Window, WM_TIMER, kHoverTimerId, 0);
    EXPECT_EQ(0x0000FFu, link->TextColour);
    EXPECT_TRUE(page->HoverFlags & kHoverOverItem);
    ASSERT_TRUE(SetCursorPos(r.right + 300, r.bottom + 300));
    // Sent by hand instead of waiting for the timer to run out.
    SendMessageA(page->Window, WM_TIMER, kHoverTimerId, 0);
    EXPECT_EQ(colour, link->TextColour);
    EXPECT_EQ(0u, page->HoverFlags & (kHoverOverItem | kHoverIsButton));
    EXPECT_EQ(nullptr, page->Hovered);
    ClosePage(page, true);
}

TEST_F(PageEngine, HyperlinkOpensMaximised) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    std::string probe = wintest::ToolsFolder() + "show_probe.exe";
    std::string record = wintest::ToolsFolder() + "show.txt";
    // Removes the result of an earlier run, which would otherwise pass for this one.
    DeleteFileA(record.c_str());
    SetVariableText("<Probe>", probe.c_str());
    // The keywords are in lower case here and mixed case in FullControls; both spellings must be
    // understood. The target is a variable, expanded to the probe's path.
    std::vector<Ctl> link = {
        {kChild, 0, 1, 0, 1001, 10, 10, 100, 20, 0x000000, 0x4000000, 0, "hyperlink:text=\"Run\" link=\"<Probe>\"", -2}};
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Link", {}, link));
    WizardPage* page = new WizardPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    EXPECT_EQ(probe, Str(FindControlById(page, 1001)->LinkTarget));
    LPARAM at = MAKELPARAM(page->OffsetX + 20, page->OffsetY + 15);
    SendMessageA(main, WM_MOUSEMOVE, 0, at);
    SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    std::string shown;
    // The probe runs as a process of its own, so the test polls for up to 10 seconds. A file that
    // is missing or still empty leads to another round.
    for (int i = 0; i < 100 && shown.empty(); i++) {
        Sleep(100);
        HANDLE f = CreateFileA(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) continue;
        char buffer[32] = {};
        DWORD n = 0;
        ReadFile(f, buffer, sizeof buffer - 1, &n, nullptr);
        CloseHandle(f);
        shown.assign(buffer, n);
    }
    EXPECT_EQ("show=3", shown);  // SW_SHOWMAXIMIZED
    ClosePage(page, true);
}

// The About box of the system menu: modal over the window, the runtime's
// version, closed by OK.
struct AboutWatch {
    HWND owner;
    bool ownerDisabled = false;
    std::string version;
    bool found = false;
};
// Runs on its own thread, because the About box holds the test's thread in its modal loop until
// somebody closes it. It looks every 50 ms, 100 times, and the results are read after the thread
// has been waited for.
DWORD WINAPI WatchAbout(void* p) {
    AboutWatch* w = (AboutWatch*)p;
    for (int i = 0; i < 100; i++) {
        HWND box = FindWindowA("#32770", "About");
        if (box && IsWindowVisible(box)) {
            Sleep(50);
            char text[64] = {};
            GetDlgItemTextA(box, 1001, text, sizeof text);
            w->version = text;
            // Must be read before OK is posted, since closing the box enables the owner again.
            w->ownerDisabled = !IsWindowEnabled(w->owner);
            w->found = true;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(50);
    }
    return 0;
}

TEST_F(PageEngine, AboutBoxFromTheSystemMenu) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string setup(exe);
    setup = setup.substr(0, setup.find_last_of('\\') + 1) + "zelvan-setup.exe";
    // The dialog comes from the setup program next to the test, mapped as data so that none of its
    // code runs. ModuleInstance is pointed at it for the call and restored before the assertions,
    // so a failed one cannot leave the wrong module behind.
    HMODULE resources = LoadLibraryExA(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, resources) << setup;
    void* instance = g_Setup.ModuleInstance;
    g_Setup.ModuleInstance = resources;
    AboutWatch watch;
    watch.owner = main;
    HANDLE thread = CreateThread(nullptr, 0, WatchAbout, &watch, 0, nullptr);
    EXPECT_EQ(0, PageWindowProc(main, WM_SYSCOMMAND, kAboutCommand, 0));
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    g_Setup.ModuleInstance = instance;
    FreeLibrary(resources);
    ASSERT_TRUE(watch.found);
    EXPECT_TRUE(watch.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(0u, watch.version.find("Version "));
    // "Version " has 8 characters, so a longer text means that something follows the word.
    EXPECT_GT(watch.version.size(), 8u);
}

TEST_F(PageEngine, OtherKindsColoursAndTheSharedBitmap) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    // Stands in the place of the package's wizard image. Control 1015, a bitmap static with image
    // number -1, must show this very handle and not a copy.
    HBITMAP wizard = CreateBitmap(8, 8, 1, 32, nullptr);
    g_Setup.WizardBitmap = wizard;
    std::vector<Ctl> controls = {
        {kChild | ES_MULTILINE, 0x80000000, 6, 0, 1006, 10, 10, 100, 40, 0x000000, 0x00FFFFFF, 0, "rich", -2},
        {kChild | CBS_DROPDOWNLIST, 0, 8, 0, 1008, 120, 10, 100, 80, 0x000000, 0x2000000, 0, "x\r\ny", -2},
        {kChild | BS_GROUPBOX, 0x80000000, 9, 0, 1009, 10, 60, 200, 50, 0x000000, 0x3000000, 0, "Group", -2},
        {kChild, 0x80000000, 10, 0, 1010, 10, 120, 100, 40, 0x000000, 0x2000000, 0, "", -2},
        {kChild, 0x80000000, 11, 0, 1011, 120, 120, 100, 40, 0x000000, 0x00ABCDEF, 0, "", -2},
        {kChild | SS_BITMAP, 0, 1, 4, 1015, 230, 10, 8, 8, 0x000000, 0x3000000, 0, "cleared?", -1},
        {kChild, 0, 1, 2, 1016, 230, 30, 50, 16, 0x000000, 0x3000000, 0, "gone", -2},
        {kChild | ES_AUTOHSCROLL, 0, 5, 0, 1017, 230, 50, 80, 20, 0x00112233, 0x00445566, 0, "e", -2},
        {kChild, 0, 1, 0, 1018, 230, 80, 80, 16, 0x00010203, 0x4000000, 0, "clear", -2},
    };
    AddRecord(Template(kOnMain, 0, 0, 400, 300, "Kinds", {}, controls));
    WizardPage* page = new WizardPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    struct Row {
        uint32_t id;
        const char* cls;
    } classes[] = {{1006, "RichEdit20A"}, {1008, "ComboBox"}, {1009, "Button"},
                   {1010, "SysListView32"}, {1011, "SysTreeView32"}, {1015, "Static"}};
    for (const Row& r : classes) {
        SCOPED_TRACE(r.id);
        ASSERT_NE(nullptr, Item(page, r.id));
        EXPECT_EQ(0, lstrcmpiA(r.cls, ClassOf(Item(page, r.id)).c_str()));
    }
    // the engine bit stays for the kinds that do not know it
    EXPECT_NE(0, GetWindowLongA(Item(page, 1010), GWL_EXSTYLE) & 0x80000000);
    EXPECT_EQ(0, GetWindowLongA(Item(page, 1009), GWL_EXSTYLE) & 0x80000000);
    EXPECT_EQ(2, SendMessageA(Item(page, 1008), CB_GETCOUNT, 0, 0));
    // The list has two entries but none is selected, so a drop-down list shows no text.
    EXPECT_EQ("", TextOf(Item(page, 1008)));
    EXPECT_EQ(0x2FFFFFFE, SendMessageA(Item(page, 1006), EM_GETLIMITTEXT, 0, 0));
    EXPECT_EQ(0x00ABCDEF, SendMessageA(Item(page, 1011), TVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ("", TextOf(Item(page, 1016)));  // subtype 2: text cleared
    EXPECT_EQ(wizard, (HBITMAP)SendMessageA(Item(page, 1015), STM_GETIMAGE, IMAGE_BITMAP, 0));

    // colours: an edit's opaque colours and brush; a static's text colour on a
    // transparent background, and the erase flag set again
    PageControl* edit = FindControlById(page, 1017);
    HDC dc = GetDC(main);
    // The answer is the brush for the control's background, and the handler sets both colours on
    // the context as a side effect, which the next two checks read.
    EXPECT_EQ((LRESULT)edit->Brush, SendMessageA(main, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit->Window));
    EXPECT_EQ(0x00112233u, GetTextColor(dc));
    EXPECT_EQ(0x00445566u, GetBkColor(dc));
    // Cleared by hand, so that a true value below can only come from the colour message.
    page->EraseBackground = false;
    PageControl* text = FindControlById(page, 1018);
    EXPECT_EQ((LRESULT)GetStockObject(HOLLOW_BRUSH),
              SendMessageA(main, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)text->Window));
    EXPECT_EQ(0x00010203u, GetTextColor(dc));
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    EXPECT_TRUE(page->EraseBackground);
    ReleaseDC(main, dc);

    ClosePage(page, true);
    BITMAP info;
    // GetObject answers 0 for a deleted handle, so this shows that closing the page left the
    // bitmap to its owner, here the test.
    EXPECT_NE(0, GetObjectA(wizard, sizeof info, &info));  // the shared bitmap outlives the page
    g_Setup.WizardBitmap = nullptr;
    DeleteObject(wizard);
}

// The plug-in's OnMessage sees every message first; its non-zero answer ends it.
struct CountingPage : WizardPage {
    int commands = 0;
    bool OnCommand(WPARAM, LPARAM) override {
        commands++;
        return true;
    }
};

TEST_F(PageEngine, PluginSeesMessagesFirst) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    std::string folder = wintest::ScratchFolder("onmessage");
    std::string log = folder + "calls.txt";
    // Names the log file for the test plug-in, and is set before the plug-in is loaded.
    SetEnvironmentVariableA("ZELVAN_PLUGIN_LOG", log.c_str());
    g_Setup.Toc.PluginText.Clear();
    InitPluginServices();
    StorePluginTextSlot();
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string plugin(exe);
    plugin = plugin.substr(0, plugin.find_last_of('\\') + 1) + "plugins\\plugin_record.dll";
    ASSERT_EQ(kPluginLoaded, LoadPlugin(plugin.c_str()));
    // Without this bit the plug-in would have no message function and the checks below would say
    // nothing about the order.
    ASSERT_TRUE(g_Setup.Toc.PackageKind & kKindPluginOnMessage);
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Plugin", {}, FullControls()));
    CountingPage* page = new CountingPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    // The engine returns the plug-in's answer and does not call the page, so its counter stays at
    // 0.
    EXPECT_EQ(1, SendMessageA(main, WM_COMMAND, IDCANCEL, 0));  // the test plug-in answers 1 to WM_COMMAND
    EXPECT_EQ(0, page->commands);
    ClosePage(page, true);
    UnloadPlugin();
    g_Setup.Toc.PackageKind = 0;
    SetEnvironmentVariableA("ZELVAN_PLUGIN_LOG", nullptr);
    HANDLE f = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    char buffer[8192] = {};
    DWORD n = 0;
    ReadFile(f, buffer, sizeof buffer - 1, &n, nullptr);
    CloseHandle(f);
    std::string calls(buffer, n);
    // 273 is WM_COMMAND and wParam 2 is IDCANCEL. The 77 comes from the fourth header word that
    // Template writes.
    EXPECT_NE(std::string::npos, calls.find("message=273 wParam=2 lParam=0 page=77")) << calls;
}

// A file browse button: the open-file dialog, and the chosen path sent to
// the control named in the action word's high half.
struct BrowseWatch {
    HWND owner;
    std::string file;
    bool answered = false;
};
// Stops at the first visible edit by returning FALSE. If there is none, the caller's handle stays
// null and it tries again.
BOOL CALLBACK FindFileNameEdit(HWND child, LPARAM out) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Edit") == 0 && IsWindowVisible(child)) {
        *(HWND*)out = child;
        return FALSE;
    }
    return TRUE;
}
// Answers the dialog from a second thread, as the click does not return while the dialog is open.
// It accepts any visible dialog, whatever its title, and makes up to 200 attempts.
DWORD WINAPI AnswerOpenFile(void* p) {
    BrowseWatch* w = (BrowseWatch*)p;
    HWND box = nullptr;
    for (int i = 0; i < 200 && !w->answered; i++) {
        Sleep(50);
        box = FindWindowA("#32770", nullptr);
        if (!box || !IsWindowVisible(box)) continue;
        Sleep(300);
        HWND edit = nullptr;
        EnumChildWindows(box, FindFileNameEdit, (LPARAM)&edit);  // the file name field
        if (!edit) continue;
        // Sending waits until the text is set, so the path is in the field before the posted OK is
        // handled.
        SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)w->file.c_str());
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        w->answered = true;
    }
    // never leave the test waiting on a dialog
    for (int i = 0; i < 40; i++) {
        Sleep(100);
        HWND left = FindWindowA("#32770", nullptr);
        if (!left || !IsWindowVisible(left)) break;
        // For the first 20 rounds, about 2 seconds, the dialog may close by itself; after that
        // each round cancels whatever is still open.
        if (i >= 20) PostMessageA(left, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

TEST_F(PageEngine, FileBrowseButtonFillsItsTarget) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;
    std::string folder = wintest::ScratchFolder("browse");
    std::string file = folder + "chosen.txt";
    wintest::WriteFile(file, "x");
    std::vector<Ctl> controls = {
        {kChild | ES_AUTOHSCROLL, 0, 5, 0, 1003, 10, 10, 200, 20, 0x000000, 0x2000000, 0, "", -2},
        {kChild | BS_PUSHBUTTON, 0, 2, 0, 1030, 220, 10, 75, 23, 0x000000, 0x3000000, (1003u << 16) | 2u, "Browse",
         -2},
    };
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Browse", {}, controls));
    RecordingPage* page = new RecordingPage;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    BrowseWatch watch;
    watch.owner = main;
    watch.file = file;
    HANDLE thread = CreateThread(nullptr, 0, AnswerOpenFile, &watch, 0, nullptr);
    HWND button = Item(page, 1030);
    // Returns after the dialog has closed. The answer 1 says that the engine handled the click
    // itself.
    EXPECT_EQ(1, SendMessageA(main, WM_COMMAND, MAKEWPARAM(1030, BN_CLICKED), (LPARAM)button));
    WaitForSingleObject(thread, 15000);
    CloseHandle(thread);
    EXPECT_TRUE(watch.answered);
    for (uint32_t id : page->commands) EXPECT_NE(1030u, id);  // a browse button's click ends there
    EXPECT_FALSE(page->commands.empty());  // the target's own change notices do reach the page
    // Compared without case, as Windows file names are.
    EXPECT_EQ(0, lstrcmpiA(file.c_str(), TextOf(Item(page, 1003)).c_str())) << TextOf(Item(page, 1003));
    ClosePage(page, true);
}

TEST_F(PageEngine, TemplateFailuresAndTheClosingPageHook) {
    // May live on the stack because it is never built, so the engine does not come to own or
    // delete it.
    WizardPage page;
    EXPECT_EQ(kTemplateNoPage, LoadPageTemplate(&page, 99));
    // The bytes do not begin with "RTT", so the template must be refused at its mark. Type 99
    // above has no record at all, and the two failures have different codes.
    AddRecord(ByteString("XYZ1234"), 23);
    EXPECT_EQ(kTemplateBadMagic, LoadPageTemplate(&page, 23));
    // the hook wrappers destroy the closing page through the engine
    ClosingPageDestroyer installed = SetClosingPageDestroyer(nullptr);
    EXPECT_NE(nullptr, installed);
    // The call before took the engine's function out and returned it; it is put back so that the
    // hook works for the tests that follow.
    SetClosingPageDestroyer(installed);
}

TEST_F(PageEngine, PageClosedFromItsOwnHandler) {
    g_Setup.Toc.BackgroundOptions = kBgEnabled;  // the page's messages come through the main window's procedure
    AddRecord(Template(kOnMain, 0, 0, 300, 200, "Self", {}, FullControls()));
    // Lives in the test and not in the page, so the destructor can still write to it.
    bool deleted = false;
    RecordingPage* page = new RecordingPage;
    page->closeOnCommand = true;
    page->deleted = &deleted;
    ASSERT_EQ(kPageBuilt, BuildPage(page, kPageType, main, (HINSTANCE)g_Setup.ModuleInstance, nullptr));
    HWND list = Item(page, 1007);
    // Id 2 makes OnCommand close its own page with destruction. When this returns the engine must
    // have left the handler, deleted the page and its controls, and kept the main window.
    SendMessageA(main, WM_COMMAND, IDCANCEL, 0);  // the handler closes and destroys its page
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(nullptr, ClosingPage());
    EXPECT_EQ(0, g_OpenPages.Count);
}

}  // namespace
