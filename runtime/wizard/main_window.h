// The installer's main window, class "ZelvanInstaller": the parent of every
// wizard page and the receiver of the show-page message. With the
// background on it covers the work area (or the screen) and shows the
// painted background (graphics/background.h); with it off it is a popup of
// no size.
//
// Windows only.
#pragma once

#include <cstdint>

// The main window's class name (the single-instance check finds it).
extern const char* const kMainWindowClass;
extern const char* const kMsgGraphicsFailed;

// CreateMainWindow's result when the system makes no window (Initialize
// returns it: "Initialization failed. Aborting. Error code: -50").
static const int32_t kMainWindowNotCreated = -50;

// Registers the class and creates the main window (g_Setup.Window) with
// the style and rectangle of ComputeMainWindowLayout, adds "About..." to
// its system menu and, when the background is on, builds the background.
// 1, or, when the background cannot be built, the answer of the "Graphics
// initialization failed" box (the setup goes on without a background);
// kMainWindowNotCreated when no window could be made.
int32_t CreateMainWindow();
