/*
 * Decides whether a slide file belongs to the setup, and computes where a slide is drawn on the
 * background.
 */
#include "graphics/slide_files.h"

#include "fsutil/target_path.h"

bool IsSetupTemporaryFile(const ByteString& path, const ByteString& tempFolder) {
    if (path.Length == 0 || tempFolder.Length == 0) return false;
    ByteString normalPath, normalFolder;
    if (NormaliseInstallPath((const char*)path.Data, path.Length, normalPath) != kTargetOk) return false;
    if (NormaliseInstallPath((const char*)tempFolder.Data, tempFolder.Length, normalFolder) != kTargetOk)
        return false;
    return IsBelowFolder(normalPath, normalFolder);
}

SlideBox PlaceSlide(int32_t areaWidth, int32_t areaHeight, int32_t width, int32_t height) {
    SlideBox b;
    // Each size is halved before subtracting: an area of 4 and a slide of 3 give 2 - 1 = 1, not 0.
    b.X = areaWidth / 2 - width / 2;
    b.Y = areaHeight / 2 - height / 2;
    b.Width = width;
    b.Height = height;
    return b;
}
