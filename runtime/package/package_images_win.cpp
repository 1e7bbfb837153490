// The wizard's dialog image and the package's images loaded by id.
#include "package/package_images.h"

#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "graphics/media_libraries.h"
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

// Whether the file at `path` starts like a JPEG file (FF D8 FF). False
// also when it cannot be read.
bool LooksLikeJpeg(const char* path) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    uint8_t head[3] = {};
    DWORD got = 0;
    bool read = ReadFile(f, head, 3, &got, nullptr) && got == 3;
    CloseHandle(f);
    return read && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// The picture of an image file: a bitmap file read as it is; a JPEG file
// converted by the image library ("JPGToBMP") into a fresh bitmap file of
// the private folder, read, and that file deleted. A JPEG without the
// library, or one it cannot convert, is no readable bitmap.
int32_t LoadPictureFile(const char* path, LoadedBitmap& picture) {
    if (!LooksLikeJpeg(path)) return LoadBitmapFile(path, picture);
    if (!g_JpegLibrary.JPGToBMP) return kBitmapNotBitmap;
    ByteString converted;
    MakePrivateFileName(converted, ".bmp");
    if (converted.Length == 0) return kBitmapNotBitmap;
    g_JpegLibrary.JPGToBMP(path, converted.CStr());
    int32_t r = LoadBitmapFile(converted.CStr(), picture);
    DeletePrivateFile(converted.CStr());
    return r == kBitmapOk ? kBitmapOk : kBitmapNotBitmap;
}

}  // namespace

int32_t LoadImageById(int32_t imageId, int32_t width, int32_t height, HBITMAP* bitmap, int32_t* bitmapWidth) {
    if (!bitmap) return kImageNoResult;
    *bitmap = nullptr;
    const ByteString* path = FindImageFile((uint32_t)imageId);
    if (!path) return kImageNoFile;
    LoadedBitmap picture;
    int32_t r = LoadPictureFile(((ByteString*)path)->CStr(), picture);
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
