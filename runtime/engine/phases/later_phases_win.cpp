// The later phases of the install run as they stand until their owners
// replace this file's bodies.
#include "engine/phases/later_phases.h"

#include <windows.h>

#include "foundation/state/setup_state.h"
#include "graphics/slideshow.h"

// The music and slideshow conversion: runtime/engine/phases/media_conversion_win.cpp.

// The prerequisite step: runtime/engine/phases/prerequisites_win.cpp.

// The slideshow: graphics/slideshow_win.cpp draws, the main window shows
// the changed part (its pages' windows repainted over it).
bool ShowSlideshowImage(int32_t index) {
    RECT changed;
    int32_t r = ShowSlide(index, changed);
    if (r == kSlideNotThere) return false;
    HWND main = (HWND)g_Setup.Window;
    if (main && !IsRectEmpty(&changed))
        RedrawWindow(main, &changed, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return true;
}
