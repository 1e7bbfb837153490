// Whether the user has administrator rights.
#pragma once

// True on the Windows 95 family; on the NT family when an access check of
// the thread's (else the process's) token against a descriptor that grants
// access to the built-in Administrators group alone succeeds.
// Any failing step gives false; never shows a message.
bool IsAdministrator();
