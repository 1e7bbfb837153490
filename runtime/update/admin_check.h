// Whether the user has administrator rights.
#pragma once

// True on the Windows 95 family; on the NT family when the process token
// lists the built-in Administrators group.
// Any failing step gives false; never shows a message.
bool IsAdministrator();
