#include "foundation/build_options.h"

#include "format/package_layout.h"

// volatile: the builder changes the bytes in the file, so the compiler may
// not fold the flags to their value here.
static volatile uint8_t g_BuildOptionSlot[layout::buildopts::kSlotSize] = {
    'Z', 'e', 'l', 'v', 'a', 'n', ':', 'B', 'u', 'i', 'l', 'd', 'O', 'p', 't', 0, 0, 0, 0, 0};

uint32_t BuildOptionFlags() {
    const volatile uint8_t* f = g_BuildOptionSlot + layout::buildopts::kMarkerSize;
    return (uint32_t)f[0] | (uint32_t)f[1] << 8 | (uint32_t)f[2] << 16 | (uint32_t)f[3] << 24;
}

const volatile uint8_t* BuildOptionSlot() { return g_BuildOptionSlot; }
