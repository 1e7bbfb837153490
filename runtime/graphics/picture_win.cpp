// Bitmaps of checked bitmap files, stretching, and the transparent drawing.
#include "graphics/picture.h"

#include "foundation/state/setup_state.h"

namespace {

// The BITMAPINFO of a picture, in a buffer aligned for the system.
struct DibInfo {
    union {
        BITMAPINFO Info;
        uint8_t Bytes[kDibInfoMax];
    };
    explicit DibInfo(const LoadedBitmap& p) { BuildDibInfo(p.File, Bytes); }
};

// One memory context with a bitmap selected, put back and deleted at the end.
struct MemoryDc {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;

    ~MemoryDc() {
        if (Dc && Old) SelectObject(Dc, Old);
        if (Dc) DeleteDC(Dc);
        if (Bitmap) DeleteObject(Bitmap);
    }
    bool Select() {
        Old = SelectObject(Dc, Bitmap);
        return Old != nullptr && Old != HGDI_ERROR;
    }
};

}  // namespace

HBITMAP MakePictureBitmap(const LoadedBitmap& picture, HDC dc) {
    if (!picture.Loaded()) return nullptr;
    DibInfo info(picture);
    HDC screen = dc ? dc : GetDC(nullptr);
    if (!screen) return nullptr;
    HBITMAP b = CreateDIBitmap(screen, &info.Info.bmiHeader, CBM_INIT, picture.Pixels(), &info.Info, DIB_RGB_COLORS);
    if (!dc) ReleaseDC(nullptr, screen);
    return b;
}

HBITMAP StretchBitmapTo(HBITMAP source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height) {
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    MemoryDc from, to;
    from.Dc = CreateCompatibleDC(screen);
    to.Dc = CreateCompatibleDC(screen);
    to.Bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!from.Dc || !to.Dc || !to.Bitmap) return nullptr;
    from.Old = SelectObject(from.Dc, source);
    if (!from.Old || from.Old == HGDI_ERROR || !to.Select()) return nullptr;
    SetStretchBltMode(to.Dc, COLORONCOLOR);
    bool ok = StretchBlt(to.Dc, 0, 0, width, height, from.Dc, 0, 0, sourceWidth, sourceHeight, SRCCOPY) != 0;
    SelectObject(from.Dc, from.Old);  // the source stays the caller's
    from.Old = nullptr;
    if (!ok) return nullptr;
    SelectObject(to.Dc, to.Old);
    to.Old = nullptr;
    HBITMAP result = to.Bitmap;
    to.Bitmap = nullptr;
    return result;
}

bool DrawPictureOpaque(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, const LoadedBitmap& picture) {
    if (!picture.Loaded()) return false;
    DibInfo info(picture);
    SetStretchBltMode(dc, COLORONCOLOR);
    int r = StretchDIBits(dc, x, y, width, height, 0, 0, picture.Width(), picture.Height(), picture.Pixels(),
                          &info.Info, DIB_RGB_COLORS, SRCCOPY);
    return r != 0 && r != (int)GDI_ERROR;
}

int32_t DrawTransparent(int32_t x, int32_t y, int32_t width, int32_t height, const LoadedBitmap& picture) {
    HDC background = (HDC)g_Setup.BackgroundDc;
    if (!background || !picture.Loaded() || width <= 0 || height <= 0) return kTransparentScratch;
    // A: the picture at the target size.
    MemoryDc a;
    a.Bitmap = CreateCompatibleBitmap(background, width, height);
    a.Dc = a.Bitmap ? CreateCompatibleDC(background) : nullptr;
    if (!a.Bitmap || !a.Dc) return kTransparentScratch;
    if (!a.Select()) return kTransparentScratchSelect;
    if (!DrawPictureOpaque(a.Dc, 0, 0, width, height, picture)) return kTransparentStretch;
    // M: the mask, set where A is black; C: A with that part black; B: the
    // background under the target.
    MemoryDc m, c, b;
    m.Bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    c.Bitmap = CreateCompatibleBitmap(background, width, height);
    b.Bitmap = CreateCompatibleBitmap(background, width, height);
    m.Dc = CreateCompatibleDC(background);
    c.Dc = CreateCompatibleDC(background);
    b.Dc = CreateCompatibleDC(background);
    if (!m.Bitmap || !c.Bitmap || !b.Bitmap || !m.Dc || !c.Dc || !b.Dc) return kTransparentWork;
    if (!m.Select() || !c.Select() || !b.Select()) return kTransparentWorkSelect;
    // A colour-to-monochrome copy sets the bits whose colour is the source's
    // background colour.
    SetBkColor(a.Dc, RGB(0, 0, 0));
    BitBlt(m.Dc, 0, 0, width, height, a.Dc, 0, 0, SRCCOPY);
    // A monochrome-to-colour copy turns set bits into the target's
    // background colour and clear bits into its text colour: white and black.
    const HDC colourCopies[2] = {c.Dc, b.Dc};
    for (HDC dc : colourCopies) {
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
    }
    BitBlt(c.Dc, 0, 0, width, height, a.Dc, 0, 0, SRCCOPY);
    BitBlt(c.Dc, 0, 0, width, height, m.Dc, 0, 0, 0x220326);  // destination AND NOT mask
    BitBlt(b.Dc, 0, 0, width, height, background, x, y, SRCCOPY);
    BitBlt(b.Dc, 0, 0, width, height, m.Dc, 0, 0, SRCAND);
    BitBlt(b.Dc, 0, 0, width, height, c.Dc, 0, 0, SRCPAINT);
    BitBlt(background, x, y, width, height, b.Dc, 0, 0, SRCCOPY);
    return kTransparentOk;
}
