// UpdateProgress: how the phases of the install run move the progress page.
// Its own header, so that a phase reports progress without including the
// run that calls it.
#pragma once

#include <cstdint>

#include "engine/shared/progress.h"

// Moves the item bar (control 10) to the phase percentage and the overall
// bar (control 11) to the run's percentage (engine/shared/progress.h), each only
// when it grows, steps the slideshow, and processes pending window
// messages. Nothing in silent mode.
void UpdateProgress(uint32_t phasePercent, uint32_t amount);

// How a bar of the progress page is moved: the wizard, which owns the
// page and its drawn bars, installs the mover (a hook: this floor cannot
// reach the pages). Without one no bar moves. Returns the one replaced.
typedef void (*ProgressBarMover)(uint32_t controlId, uint32_t percent);
ProgressBarMover SetProgressBarMover(ProgressBarMover mover);

// What UpdateProgress last showed (for the progress page and the tests),
// and its reset to the state before the first phase (the tests run several
// progress sequences in one process; a setup runs one).
const ProgressMemory& ProgressShown();
void ResetProgressShown();
