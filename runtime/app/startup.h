// The entry point's steps, in the order the start-up sequence calls them.
#pragma once

#include <cstdint>

// Sets the start-up state: switches, own path, system version. Returns 1.
int32_t ParseCommandLine(void* instance);
// ReadToc (package/toc.h) follows; any negative result shows kMsgTocNotRead.

extern const char* const kMsgTocNotRead;

// Expands the package's texts that start-up prepares once: folder
// placeholders in the destination registry texts, InstallDir and the
// plug-in text; variables in InstallDir, ProgramGroup, AppName,
// VendorKeyName and WindowTitle.
void PreparePackageTexts();
