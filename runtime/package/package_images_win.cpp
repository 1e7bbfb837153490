// The wizard's dialog image and the package's images loaded by id.
#include "package/package_images.h"

#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "graphics/picture.h"
#include "package/setup_libraries.h"
#include "private/private_files.h"

namespace {

// A bitmap compatible with the main window (the screen before it exists).
HBITMAP MakeForMainWindow(const LoadedBitmap& picture) {
    HWND window = (HWND)g_Setup.Window;
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    HBITMAP b = MakePictureBitmap(picture, dc);
    ReleaseDC(window, dc);
    return b;
}

}  // namespace

int32_t LoadImageById(int32_t imageId, int32_t width, int32_t height, HBITMAP* bitmap, int32_t* bitmapWidth) {
    if (!bitmap) return kImageNoResult;
    *bitmap = nullptr;
    const ByteString* path = FindImageFile((uint32_t)imageId);
    if (!path) return kImageNoFile;
    LoadedBitmap picture;
    int32_t r = LoadBitmapFile(((ByteString*)path)->CStr(), picture);
    if (r == kBitmapNoFile) return kImageCannotOpen;
    if (r != kBitmapOk) return kImageUnreadable;
    HBITMAP own = MakeForMainWindow(picture);
    if (!own) return kImageNoBitmap;
    int32_t resultWidth = picture.Width();
    if (ImageNeedsStretch(width, height, picture.Width(), picture.Height())) {
        HBITMAP stretched = StretchBitmapTo(own, picture.Width(), picture.Height(), width, height);
        if (stretched) {
            DeleteObject(own);
            own = stretched;
            resultWidth = width;
        }
    }
    *bitmap = own;
    if (bitmapWidth) *bitmapWidth = resultWidth;
    return kImageLoaded;
}

int32_t LoadWizardBitmap() {
    SetupState& s = g_Setup;
    if (s.WizardBitmap) DeleteObject((HGDIOBJ)s.WizardBitmap);
    s.WizardBitmap = nullptr;
    uint32_t size = s.PackageHeader.ReadU32BE(layout::hdr::kWizardImageSize);
    if (size == 0) return 1;
    ByteString path;
    if (!ExpandItemToTemp(path, s.PackageHeader.ReadU32BE(layout::hdr::kWizardImageOffset), size, ".bmp"))
        return kWizardBitmapInflate;
    LoadedBitmap picture;
    int32_t r = LoadBitmapFile(path.CStr(), picture);
    DeletePrivateFile(path.CStr());
    if (r == kBitmapNoFile) return kWizardBitmapOpen;
    if (r != kBitmapOk) return r;
    HBITMAP b = MakeForMainWindow(picture);
    if (!b) return kWizardBitmapMake;
    s.WizardBitmap = b;
    return 1;
}
