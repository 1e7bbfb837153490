// The build options the builder sets in its copy of the runtime and of the
// uninstaller (format/package_layout.h, buildopts): read from the image's
// own data, so they are known before the package is read.
#pragma once

#include <cstdint>

// The flags word of the slot (layout::buildopts::k...).
uint32_t BuildOptionFlags();
// The slot's bytes, for the tests (kSlotSize of them).
const volatile uint8_t* BuildOptionSlot();
