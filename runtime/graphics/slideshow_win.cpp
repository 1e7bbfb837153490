// The slideshow's drawing into the background (see slideshow.h).
#include "graphics/slideshow.h"

#include "foundation/state/setup_state.h"
#include "graphics/background.h"
#include "graphics/picture.h"
#include "graphics/slide_files.h"
#include "text/variables.h"

namespace {

// The background under the current slide: a memory context holding a copy
// of the rectangle the slide covers.
struct SlideBackup {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
    RECT Place = {};
};
SlideBackup g_Backup;

void DeleteIfOwn(const ByteString& path) {
    if (IsSetupTemporaryFile(path, g_Setup.TempFolder)) {
        SetFileAttributesA(((ByteString&)path).CStr(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(((ByteString&)path).CStr());
    }
}

// Puts the saved background back where the previous slide was; `changed`
// grows by that rectangle.
void RestoreBackup(HDC background, RECT& changed) {
    if (!g_Backup.Dc) return;
    const RECT& r = g_Backup.Place;
    BitBlt(background, r.left, r.top, r.right - r.left, r.bottom - r.top, g_Backup.Dc, 0, 0, SRCCOPY);
    UnionRect(&changed, &changed, &r);
    DropSlideBackup();
}

// A copy of the background under `box`; false when it cannot be made.
bool SaveBackup(HDC background, const SlideBox& box) {
    HDC dc = CreateCompatibleDC(background);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(background, box.Width, box.Height) : nullptr;
    HGDIOBJ old = bitmap ? SelectObject(dc, bitmap) : nullptr;
    if (!old || old == HGDI_ERROR ||
        !BitBlt(dc, 0, 0, box.Width, box.Height, background, box.X, box.Y, SRCCOPY)) {
        if (old && old != HGDI_ERROR) SelectObject(dc, old);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        return false;
    }
    g_Backup.Dc = dc;
    g_Backup.Bitmap = bitmap;
    g_Backup.Old = old;
    SetRect(&g_Backup.Place, box.X, box.Y, box.X + box.Width, box.Y + box.Height);
    return true;
}

}  // namespace

int32_t ShowSlide(int32_t index, RECT& changed) {
    SetRectEmpty(&changed);
    SetupState& s = g_Setup;
    HDC background = (HDC)s.BackgroundDc;
    if (index < 0 || index >= s.Res.SlideCount) return kSlideSkipped;
    if (!background) return kSlideNoBackground;
    ByteString& path = s.Res.SlideNames[index];
    ExpandStandard(path);
    // A slide among the installed files may not be there yet (or still be
    // held open by its writer): the caller tries it again when the
    // progress moves on.
    LoadedBitmap picture;
    int32_t r = LoadBitmapFile(path.CStr(), picture);
    if (r == kBitmapNoFile) return kSlideNotThere;
    RestoreBackup(background, changed);
    DeleteIfOwn(path);
    if (r != kBitmapOk) return kSlideSkipped;
    const BackgroundArea& area = CurrentBackgroundArea();
    SlideBox box = PlaceSlide(area.Right, area.Bottom, picture.Width(), picture.Height());
    if (box.Width <= 0 || box.Height <= 0 || !SaveBackup(background, box)) return kSlideSkipped;
    DrawPictureOpaque(background, box.X, box.Y, box.Width, box.Height, picture);
    UnionRect(&changed, &changed, &g_Backup.Place);
    return kSlideShown;
}

void DropSlideBackup() {
    if (g_Backup.Dc) {
        if (g_Backup.Old) SelectObject(g_Backup.Dc, g_Backup.Old);
        DeleteDC(g_Backup.Dc);
    }
    if (g_Backup.Bitmap) DeleteObject(g_Backup.Bitmap);
    g_Backup = SlideBackup();
}
