// The install run: the fixed phases of an installation, started by the
// progress page or, in silent mode, by the start-up sequence.
#pragma once

#include <cstdint>

// Runs the phases in order; true when the run completed, false when it
// stopped (the phase that stopped it showed its message). The run undoes
// nothing itself: the caller ends the setup through the exit path.
bool RunInstallation(void* progressWindow);

// Redraws the bars for the running phase (nothing in silent mode) and
// processes pending window messages.
void UpdateProgress(uint32_t phasePercent, uint32_t amount);
