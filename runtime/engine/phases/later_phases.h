// The phases of the install run whose owners come later. Each is called
// where the run calls it; until its owner lands, the body in
// later_phases_win.cpp says what it does meanwhile.
#pragma once

#include <cstdint>

// Phase 2 (with the music flag): the music list converted to .wav files.
// True when done; false stops the run.
bool ConvertMusicFiles();
// Phase 3 (with the slideshow flag): the slideshow list converted to .bmp
// files. True when done; false stops the run.
bool ConvertSlideshowImages();
// Silent mode, after the page hooks: the prerequisite step.
void RunPrerequisiteStep();
// The slideshow's step to slide `index` (the overall progress reached its
// threshold): the slide drawn into the background and the part of the main
// window that changed repainted. False when the slide's file is not there
// yet (a slide among the installed files): the step is taken again at the
// next move of the progress. True otherwise, also for a slide skipped.
bool ShowSlideshowImage(int32_t index);
