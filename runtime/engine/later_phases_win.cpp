// The later phases of the install run as they stand until their owners
// replace this file's bodies.
#include "engine/later_phases.h"

#include "foundation/setup_state.h"

// The music and slideshow conversion lands with the music and slideshow
// work (no issue filed yet). Until then there is nothing to convert with:
// an empty list is done, and a package that does need a conversion stops
// the run (which then rolls back) instead of leaving .mp3 or .jpg files
// where .wav or .bmp files were promised.
bool ConvertMusicFiles() { return g_Setup.MusicList.Length == 0; }
bool ConvertSlideshowImages() { return g_Setup.SlideshowList.Length == 0; }

// The prerequisite step lands with the prerequisites work (no issue filed
// yet); until then a package's prerequisites are not detected.
void RunPrerequisiteStep() {}

// The slideshow lands with the music and slideshow work (no issue filed
// yet); with no slide names loaded the run never asks for a step.
void ShowSlideshowImage(int32_t) {}
