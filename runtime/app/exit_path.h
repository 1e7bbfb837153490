// The exit path and the owner of message boxes.
#pragma once

#include "foundation/errors.h"

// The window that owns a message box when none is given: the active wizard
// page, else the page waiting to be destroyed, else the main window.
WindowHandle ActiveOwnerWindow();
