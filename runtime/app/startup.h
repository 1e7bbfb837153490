// The entry point's steps, in the order the start-up sequence calls them.
#pragma once

#include <cstdint>

// Sets the start-up state: switches, own path, system version. Returns 1.
int32_t ParseCommandLine(void* instance);
// Reads the table of contents; negative on failure (the locator's result
// becomes -1, as callers only tell success from failure).
int32_t ReadToc();

extern const char* const kMsgTocNotRead;
