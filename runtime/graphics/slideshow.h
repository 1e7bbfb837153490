// The slideshow's pictures drawn into the background's off-screen bitmap
// (g_Setup.BackgroundDc) while the installation runs. Windows only; the
// placement is PlaceSlide (graphics/slide_files.h), the choice of the slide
// by the overall progress is the install run's (engine/shared/progress.h).
#pragma once

#include <windows.h>

#include <cstdint>

// Results of ShowSlide.
enum : int32_t {
    kSlideShown = 1,        // drawn; `changed` covers it and the previous slide's place
    kSlideNotThere = 0,     // the file at the expanded name cannot be opened (not there
                            // yet, or held by its writer): nothing changed
    kSlideSkipped = -1,     // the file is no readable bitmap, or the
                            // background under it cannot be saved: not drawn
    kSlideNoBackground = -2 // there is no off-screen background to draw into
};

// Slide `index` of g_Setup.Res.SlideNames: its name expanded in place, the
// background saved under the previous slide put back, the bitmap file read
// and drawn at its own size in the middle of the background, with a copy of
// what it covers kept for the next slide. The file is deleted after it is
// opened (also when it cannot be read) only when it lies in the
// setup's own temporary folder. `changed` receives the part of the
// background that changed (empty when nothing did).
int32_t ShowSlide(int32_t index, RECT& changed);

// Drops the saved copy under the current slide (the background is rebuilt
// or destroyed: the copy no longer matches it).
void DropSlideBackup();
