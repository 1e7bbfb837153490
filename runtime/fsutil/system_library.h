// Loading system DLLs at run time from the system folder by full path.
#pragma once

// LoadLibraryA of "<system folder>\<name>"; null when it cannot be loaded.
void* LoadSystemLibrary(const char* name);
