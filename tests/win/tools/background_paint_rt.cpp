// Paints the setup's background into a real window covering the screen and
// checks what reached the screen, pixel by pixel.
//
//   background_paint_rt SCENARIO FOLDER [SECONDS]
//
// FOLDER holds the fixture pictures the test script wrote by hand (see
// tests/e2e/background_paint.sh). The scenario sets the background settings
// as the table of contents would, BuildBackground draws, the window copies
// the off-screen bitmap on WM_ERASEBKGND, and the screen is read back (the
// desktop's context) and compared with the expected colours: the gradient
// rows from BackgroundGradientRows, the picture's own pixels where it must
// lie, the gradient where it must not, the texts' colours in their places.
// Prints each failed check; exits 0 only when every check passed (1
// otherwise, 2 for a usage error or when no background could be built).
// With SECONDS the window stays up that long after the checks (screenshots).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "format/toc_bits.h"
#include "foundation/state/setup_state.h"
#include "graphics/background.h"
#include "graphics/gradient.h"

namespace {

const int W = 1024, H = 768;
int g_Failures = 0;

void Check(bool ok, const char* what, int x, int y, uint32_t got, uint32_t expected) {
    if (ok) return;
    ++g_Failures;
    if (g_Failures <= 20)
        std::printf("FAIL %s at (%d, %d): 0x%06X, expected 0x%06X\n", what, x, y, got, expected);
}
void CheckCount(bool ok, const char* what, int count) {
    if (ok) return;
    ++g_Failures;
    std::printf("FAIL %s (count %d)\n", what, count);
}

// The screen read back: COLORREF values.
struct Screen {
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[(size_t)y * W + x]; }
    // Pixels of exactly `colour` inside [x0, x1) x [y0, y1).
    int Count(uint32_t colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += At(x, y) == colour;
        return n;
    }
    // The largest x (or -1) of a pixel of `colour` inside the rectangle.
    int RightMost(uint32_t colour, int x0, int y0, int x1, int y1) const {
        int r = -1;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y) == colour && x > r) r = x;
        return r;
    }
    int BottomMost(uint32_t colour, int x0, int y0, int x1, int y1) const {
        int r = -1;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y) == colour) r = y;
        return r;
    }
    int TopMost(uint32_t colour, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y) == colour) return y;
        return -1;
    }
};

Screen ReadScreen() {
    Screen s;
    s.px.assign((size_t)W * H, 0);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, W, H, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const uint8_t* p = (const uint8_t*)bits;
    for (size_t i = 0; i < s.px.size(); i++)
        s.px[i] = (uint32_t)p[i * 4 + 2] | (uint32_t)p[i * 4 + 1] << 8 | (uint32_t)p[i * 4] << 16;
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return s;
}

LRESULT CALLBACK WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND) return PaintBackground((HDC)wp) ? 1 : 0;
    return DefWindowProcA(w, m, wp, lp);
}

void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    MSG msg;
    while ((int32_t)(end - GetTickCount()) > 0) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

// Where the scenario's picture comes from.
enum Storage { kNone, kPreparedFile, kInPackage };

struct Scenario {
    const char* name;
    uint32_t options;  // besides kBgEnabled
    const char* picture;  // fixture file name
    Storage storage;
    uint32_t x, y;
    const char *title, *subtitle, *corner;
    uint32_t titleColour, titleShadow, subtitleColour, subtitleShadow, cornerColour;
    void (*check)(const Screen&, const std::vector<uint32_t>& rows);
};

// Colours of the fixtures (COLORREF: red in the low byte).
const uint32_t kSolid = 0x563412;  // RGB 12 34 56
const uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;
const uint32_t kHoleRed = 0x0000C8, kNearBlack = 0x010101;

void ExpectGradient(const Screen& s, const std::vector<uint32_t>& rows, int x, int y) {
    Check(s.At(x, y) == rows[y], "gradient", x, y, s.At(x, y), rows[y]);
}

void CheckGradient(const Screen& s, const std::vector<uint32_t>& rows) {
    for (int y = 0; y < H; y++)
        for (int x : {0, 3, 511, 1023}) ExpectGradient(s, rows, x, y);
}

// solid.bmp, 100 x 50, placed 10 pixels from the right edge at y = 20.
void CheckRightEdge(const Screen& s, const std::vector<uint32_t>& rows) {
    const int x0 = W - 100 - 10, y0 = 20;
    for (int y = y0; y < y0 + 50; y++) {
        Check(s.At(x0, y) == kSolid, "picture's left column", x0, y, s.At(x0, y), kSolid);
        Check(s.At(x0 + 99, y) == kSolid, "picture's right column", x0 + 99, y, s.At(x0 + 99, y), kSolid);
        ExpectGradient(s, rows, x0 - 1, y);
        ExpectGradient(s, rows, x0 + 100, y);  // the 10 pixels before the edge
        ExpectGradient(s, rows, W - 1, y);
    }
    for (int x = x0; x < x0 + 100; x++) {
        ExpectGradient(s, rows, x, y0 - 1);
        ExpectGradient(s, rows, x, y0 + 50);
    }
    CheckCount(s.Count(kSolid, 0, 0, W, H) == 100 * 50, "pixels of the picture", s.Count(kSolid, 0, 0, W, H));
}

// The same picture from inside the package, at x = 30 and 8 pixels above
// the bottom edge.
void CheckFromBottom(const Screen& s, const std::vector<uint32_t>& rows) {
    const int x0 = 30, y0 = H - 50 - 8;
    Check(s.At(x0, y0) == kSolid, "picture's top-left", x0, y0, s.At(x0, y0), kSolid);
    Check(s.At(x0 + 99, y0 + 49) == kSolid, "picture's bottom-right", x0 + 99, y0 + 49, s.At(x0 + 99, y0 + 49),
          kSolid);
    ExpectGradient(s, rows, x0 + 50, y0 + 50);
    ExpectGradient(s, rows, x0 + 50, y0 - 1);
    ExpectGradient(s, rows, x0 - 1, y0);
    CheckCount(s.Count(kSolid, 0, 0, W, H) == 100 * 50, "pixels of the picture", s.Count(kSolid, 0, 0, W, H));
}

// quads.bmp, 100 x 100 in four colours, tiled: every tile of the 11 x 8
// grid shows all four, the last column and row cut off at the edges.
void CheckTiles(const Screen& s, const std::vector<uint32_t>&) {
    int tiles = 0;
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 11; c++) {
            const struct {
                int dx, dy;
                uint32_t colour;
            } quads[] = {{10, 10, kRed}, {60, 10, kGreen}, {10, 60, kBlue}, {60, 60, kYellow}};
            bool whole = true;
            for (const auto& q : quads) {
                int x = c * 100 + q.dx, y = r * 100 + q.dy;
                if (x >= W || y >= H) continue;
                whole = whole && s.At(x, y) == q.colour;
                Check(s.At(x, y) == q.colour, "tile quadrant", x, y, s.At(x, y), q.colour);
            }
            tiles += whole;
        }
    CheckCount(tiles == 88, "tiles drawn", tiles);
    // (1023, 767) is (23, 67) inside the last tile: its blue quadrant.
    Check(s.At(W - 1, H - 1) == kBlue, "cut-off last tile", W - 1, H - 1, s.At(W - 1, H - 1), kBlue);
}

// holes.bmp at (200, 300): red with a pure black square (40..59) that lets
// the gradient through, and a near-black square (10..19) that does not.
void CheckTransparent(const Screen& s, const std::vector<uint32_t>& rows) {
    for (int y = 300 + 40; y < 300 + 60; y++)
        for (int x = 200 + 40; x < 200 + 60; x += 5) ExpectGradient(s, rows, x, y);
    Check(s.At(215, 315) == kNearBlack, "near-black pixel", 215, 315, s.At(215, 315), kNearBlack);
    Check(s.At(205, 305) == kHoleRed, "opaque pixel", 205, 305, s.At(205, 305), kHoleRed);
    Check(s.At(290, 390) == kHoleRed, "opaque pixel", 290, 390, s.At(290, 390), kHoleRed);
    CheckCount(s.Count(0x000000, 0, 0, W, H) == 0, "pure black pixels on the screen", s.Count(0, 0, 0, W, H));
}

void CheckOpaqueHoles(const Screen& s, const std::vector<uint32_t>&) {
    Check(s.At(250, 350) == 0, "black square drawn", 250, 350, s.At(250, 350), 0);
    CheckCount(s.Count(0x000000, 0, 0, W, H) == 400, "pure black pixels", s.Count(0, 0, 0, W, H));
}

// holes.bmp tiled and transparent: each tile's hole shows the gradient of
// its own rows.
void CheckTransparentTiles(const Screen& s, const std::vector<uint32_t>& rows) {
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 11; c++) {
            int x = c * 100 + 50, y = r * 100 + 50;
            if (x < W && y < H) ExpectGradient(s, rows, x, y);
            if (c * 100 + 5 < W && r * 100 + 5 < H)
                Check(s.At(c * 100 + 5, r * 100 + 5) == kHoleRed, "tile's opaque pixel", c * 100 + 5, r * 100 + 5,
                      s.At(c * 100 + 5, r * 100 + 5), kHoleRed);
        }
}

// tiny.bmp, 2 x 2 with a palette, stretched over the whole screen.
void CheckStretch(const Screen& s, const std::vector<uint32_t>&) {
    const struct {
        int x, y;
        uint32_t colour;
    } points[] = {{0, 0, kRed}, {511, 383, kRed}, {512, 0, kGreen}, {W - 1, 383, kGreen},
                  {0, 384, kBlue}, {511, H - 1, kBlue}, {512, 384, kYellow}, {W - 1, H - 1, kYellow}};
    for (const auto& p : points) Check(s.At(p.x, p.y) == p.colour, "stretched quadrant", p.x, p.y, s.At(p.x, p.y), p.colour);
}

// Title in white with a black shadow, subtitle in cyan with a grey one,
// corner text in magenta. The gradient (red to green to blue) holds none of these colours.
const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kCyan = 0xFFFF00, kMagenta = 0xFF00FF, kGrey = 0x808080;

void CheckTexts(const Screen& s, const std::vector<uint32_t>& rows) {
    int title = s.Count(kWhite, 0, 0, 600, 60), shadow = s.Count(kBlack, 0, 0, 600, 60);
    CheckCount(title > 50, "title pixels", title);
    CheckCount(shadow > 10, "title shadow pixels", shadow);
    // The title starts at (10, 10), its shadow at (12, 11).
    CheckCount(s.TopMost(kWhite, 0, 0, 600, 60) >= 10, "title above y = 10", s.TopMost(kWhite, 0, 0, 600, 60));
    CheckCount(s.Count(kWhite, 0, 0, 10, 60) == 0, "title left of x = 10", s.Count(kWhite, 0, 0, 10, 60));
    CheckCount(s.Count(kBlack, 0, 0, 12, 60) == 0, "shadow left of x = 12", s.Count(kBlack, 0, 0, 12, 60));
    CheckCount(s.TopMost(kBlack, 0, 0, 600, 60) >= 11, "shadow above y = 11", s.TopMost(kBlack, 0, 0, 600, 60));
    // The subtitle below the title: from T + 15 on, T being the title's height.
    int subTop = s.TopMost(kCyan, 0, 0, 600, 120);
    CheckCount(subTop > s.BottomMost(kWhite, 0, 0, 600, 60), "subtitle below the title", subTop);
    CheckCount(subTop >= 25 + 15, "subtitle at T + 15", subTop);
    // The corner text ends 10 pixels before the right edge, 8 above the bottom.
    int right = s.RightMost(kMagenta, 0, 0, W, H), bottom = s.BottomMost(kMagenta, 0, 0, W, H);
    CheckCount(right < W - 10 && right >= W - 10 - 6, "corner text's right edge", right);
    CheckCount(bottom < H - 8 && bottom >= H - 8 - 8, "corner text's bottom edge", bottom);
    CheckCount(s.Count(kMagenta, 0, 0, W - 300, H) == 0, "corner text far from the corner", 0);
    // Away from the texts, the gradient.
    for (int y = 0; y < H; y++) ExpectGradient(s, rows, 1023, y);
}

// A white shadow colour: the title without shadow.
void CheckWhiteShadow(const Screen& s, const std::vector<uint32_t>&) {
    int title = s.Count(kYellow, 0, 0, 600, 60), white = s.Count(kWhite, 0, 0, W, H);
    CheckCount(title > 50, "title pixels", title);
    CheckCount(white == 0, "white (shadow) pixels", white);
}

// A subtitle without a title starts at y = 15.
void CheckSubtitleOnly(const Screen& s, const std::vector<uint32_t>&) {
    int top = s.TopMost(kCyan, 0, 0, 600, 120);
    CheckCount(top >= 15 && top <= 15 + 6, "subtitle's first row", top);
    CheckCount(s.Count(kWhite, 0, 0, W, H) == 0, "title or shadow pixels", s.Count(kWhite, 0, 0, W, H));
}

// The documentation's picture: the builder's default gradient, the logo
// 10 pixels from the right edge with its black squares transparent, and the
// three texts.
const uint32_t kLogo = 0x28C8FF;  // RGB FF C8 28
void CheckShowcase(const Screen& s, const std::vector<uint32_t>& rows) {
    const int x0 = W - 160 - 10, y0 = 10;
    Check(s.At(x0 + 10, y0 + 10) == kLogo, "logo pixel", x0 + 10, y0 + 10, s.At(x0 + 10, y0 + 10), kLogo);
    ExpectGradient(s, rows, x0 + 30, y0 + 10);  // a black square: the gradient shows through
    Check(s.At(x0, y0) == kWhite, "logo frame", x0, y0, s.At(x0, y0), kWhite);
    ExpectGradient(s, rows, x0 - 1, y0);
    CheckCount(s.Count(kWhite, 0, 0, 600, 60) > 50, "title pixels", s.Count(kWhite, 0, 0, 600, 60));
}

const uint32_t T = kBgTilePicture, S = kBgStretchPicture, X = kBgBlackTransparent, R = 0x80000000u;
const Scenario kScenarios[] = {
    {"gradient", 0, nullptr, kNone, 0, 0, "", "", "", 0, 0, 0, 0, 0, CheckGradient},
    {"missing-picture", 0, "missing.bmp", kPreparedFile, 0, 0, "", "", "", 0, 0, 0, 0, 0, CheckGradient},
    {"damaged-picture", 0, "damaged.bmp", kPreparedFile, 0, 0, "", "", "", 0, 0, 0, 0, 0, CheckGradient},
    {"right-edge", 0, "solid.bmp", kPreparedFile, R | 10, 20, "", "", "", 0, 0, 0, 0, 0, CheckRightEdge},
    {"from-bottom", 0, "package.bin", kInPackage, 30, R | 8, "", "", "", 0, 0, 0, 0, 0, CheckFromBottom},
    {"tiles", T, "quads.bmp", kPreparedFile, 500, 500, "", "", "", 0, 0, 0, 0, 0, CheckTiles},
    {"transparent", X, "holes.bmp", kPreparedFile, 200, 300, "", "", "", 0, 0, 0, 0, 0, CheckTransparent},
    {"opaque-holes", 0, "holes.bmp", kPreparedFile, 200, 300, "", "", "", 0, 0, 0, 0, 0, CheckOpaqueHoles},
    // Opaque holes checked as transparent: fails (the script expects that).
    {"wrong-on-purpose", 0, "holes.bmp", kPreparedFile, 200, 300, "", "", "", 0, 0, 0, 0, 0, CheckTransparent},
    {"transparent-tiles", X | T, "holes.bmp", kPreparedFile, 0, 0, "", "", "", 0, 0, 0, 0, 0,
     CheckTransparentTiles},
    {"stretch", S, "tiny.bmp", kPreparedFile, 300, 300, "", "", "", 0, 0, 0, 0, 0, CheckStretch},
    {"texts", 0, nullptr, kNone, 0, 0, "Zelvan Installer", "Background window", "corner text", kWhite, kBlack,
     kCyan, kGrey, kMagenta, CheckTexts},
    {"white-shadow", 0, nullptr, kNone, 0, 0, "Zelvan Installer", "", "", kYellow, kWhite, 0, 0, 0,
     CheckWhiteShadow},
    {"subtitle-only", 0, nullptr, kNone, 0, 0, "", "Subtitle alone", "", 0, 0, kCyan, kWhite, 0, CheckSubtitleOnly},
    {"showcase", X, "logo.bmp", kPreparedFile, R | 10, 10, "Zelvan Installer", "Setup of Example Product 2.0",
     "Copyright Example Corporation", kWhite, kBlack, 0xC0C0C0, kBlack, 0xE0E0E0, CheckShowcase},
};

const uint32_t kTop = 0x0000FF, kMiddle = 0x00FF00, kBottom = 0xFF0000, kMiddlePosition = 50;
// The showcase's: the builder's defaults, #000080 - #0000FF - #000000.
const uint32_t kShowTop = 0x800000, kShowMiddle = 0xFF0000, kShowBottom = 0x000000;
const uint32_t kPackagePictureOffset = 1000;  // where package.bin holds solid.bmp

uint32_t FileSizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a) ? a.nFileSizeLow : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: background_paint_rt SCENARIO FOLDER [SECONDS]\n");
        return 2;
    }
    const Scenario* sc = nullptr;
    for (const Scenario& s : kScenarios)
        if (std::strcmp(s.name, argv[1]) == 0) sc = &s;
    if (!sc) {
        std::printf("unknown scenario %s\n", argv[1]);
        return 2;
    }
    std::string folder = argv[2];
    if (!folder.empty() && folder.back() != '\\') folder += '\\';

    SetupState& g = g_Setup;
    Toc& t = g.Toc;
    t.BackgroundOptions = kBgEnabled | sc->options;
    bool show = sc->check == CheckShowcase;
    t.GradientTop = show ? kShowTop : kTop;
    t.GradientMiddle = show ? kShowMiddle : kMiddle;
    t.GradientBottom = show ? kShowBottom : kBottom;
    t.GradientMiddlePosition = kMiddlePosition;
    t.PictureX = sc->x;
    t.PictureY = sc->y;
    t.BackgroundTitle.Assign(sc->title);
    t.BackgroundSubtitle.Assign(sc->subtitle);
    t.CornerText.Assign(sc->corner);
    t.TitleColour = sc->titleColour;
    t.TitleShadowColour = sc->titleShadow;
    t.SubtitleColour = sc->subtitleColour;
    t.SubtitleShadowColour = sc->subtitleShadow;
    t.CornerColour = sc->cornerColour;
    // The package header: word 128 says whether there is a picture.
    g.PackageHeader.Clear();
    for (uint32_t i = 0; i < 64; i++) g.PackageHeader.AppendU32BE(i == 32 && sc->storage != kNone ? 1 : 0);
    std::string picture = sc->picture ? folder + sc->picture : "";
    if (sc->storage == kPreparedFile) g.Res.BackgroundPicturePath.Assign(picture.c_str());
    if (sc->storage == kInPackage) {
        g.ExePath.Assign(picture.c_str());
        g.Res.PlainPictureOffset = kPackagePictureOffset;
        g.Res.PlainPictureSize = FileSizeOf(folder + "solid.bmp");
    }

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "BackgroundPaintTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "background", WS_POPUP, 0, 0, W, H, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!window || GetSystemMetrics(SM_CXSCREEN) != W || GetSystemMetrics(SM_CYSCREEN) != H) {
        std::printf("no window of the screen's size (%dx%d)\n", GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN));
        return 2;
    }
    g.Window = window;
    BackgroundArea area;
    area.Right = W;
    area.Bottom = H;
    if (!BuildBackground(window, area)) {
        std::printf("BuildBackground failed\n");
        return 2;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
    InvalidateRect(window, nullptr, TRUE);
    Pump(1500);

    std::vector<uint32_t> rows(H);
    BackgroundGradientRows(t.GradientTop, t.GradientMiddle, t.GradientBottom, kMiddlePosition, H, rows.data());
    Screen screen = ReadScreen();
    sc->check(screen, rows);
    std::printf("%s: %s (%d failed)\n", sc->name, g_Failures ? "FAIL" : "ok", g_Failures);
    std::fflush(stdout);
    if (argc > 3) Pump((DWORD)atoi(argv[3]) * 1000);
    DestroyWindow(window);
    DestroyBackground();
    return g_Failures ? 1 : 0;
}
