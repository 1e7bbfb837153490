// The install run: the fixed phases of an installation, started by the
// progress page or, in silent mode, by the start-up sequence.
//
//   1 files, 2 music conversion (music flag), 3 slideshow conversion
//   (slideshow flag), 4 registry, 5 INI files, 6 text file edits,
//   7 shortcuts, 8 registrations, then the uninstall log written into the
//   uninstaller.
//
// Silent mode adds, before phase 1, the page hooks the wizard would have
// called (EntryPoint1, EntryPoint1_5, EntryPoint2 .. EntryPoint10), the
// prerequisite step and the disk-space check, and after phase 8 the last
// hooks (EntryPoint11, 12, 13).
#pragma once

#include <cstdint>

#include "stream/file_progress.h"  // ReportFileProgress, through which the file phase counts its bytes
#include "engine/phases/run_progress.h"  // UpdateProgress, ProgressShown
#include "engine/shared/progress.h"

// Runs the phases in order; true when the run completed, false when it
// stopped (the phase that stopped it showed its message; the silent space
// check stops without one). The run undoes nothing itself: the caller ends
// the setup through ExitSetup, which rolls back what the log recorded.
bool RunInstallation(void* progressWindow);
