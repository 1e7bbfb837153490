// Finding an image of the package by id.
#include "package/package_images.h"

#include "foundation/state/setup_state.h"
#include "package/resource_records.h"

const ByteString* FindImageFile(uint32_t imageId) {
    const ResourceState& r = g_Setup.Res;
    uint32_t id = SubstituteImageId(r.Substitutions, imageId);
    for (int32_t i = 0; i < r.Bitmaps.Count; i++) {
        const BitmapResource* b = (const BitmapResource*)r.Bitmaps.At(i);
        // Points into the resource record itself: the caller must not free it, and it is good only
        // while that record exists.
        if (b->ImageId == id) return &b->Path;
    }
    return nullptr;
}

bool ImageNeedsStretch(int32_t wantedWidth, int32_t wantedHeight, int32_t width, int32_t height) {
    // Asking 0 x 50 of a 100 x 80 picture gives false, so one side alone never causes a stretch.
    return wantedWidth >= 1 && wantedHeight >= 1 && (wantedWidth != width || wantedHeight != height);
}
