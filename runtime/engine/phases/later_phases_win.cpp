// The later phases of the install run as they stand until their owners
// replace this file's bodies.
#include "engine/phases/later_phases.h"

#include "foundation/state/setup_state.h"

// The music and slideshow conversion: runtime/engine/phases/media_conversion_win.cpp.

// The prerequisite step: runtime/engine/phases/prerequisites_win.cpp.

// The slideshow lands with the music and slideshow work (no issue filed
// yet); with no slide names loaded the run never asks for a step.
void ShowSlideshowImage(int32_t) {}
