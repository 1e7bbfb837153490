// `zelvan-build inspect`: reads a built setup back with the runtime's own
// reader code and prints what it finds.
#pragma once

#include <cstdint>
#include <cstdio>

// The text report of a setup (or of an uninstaller's log). False (message on
// standard error) when the file is no setup or a part of it does not read.
bool InspectSetup(const char* path, FILE* out);

// `inspect --json`: the same content as one JSON document (docs/builder.md).
// False as InspectSetup; then nothing is written to `out`.
bool InspectSetupJson(const char* path, FILE* out);

// Shared by both forms. LocateSetupForInspect finds the package of `path`
// (false, with a builder's message on standard error, when there is none);
// ReadTocForInspect then reads its table of contents with the folder
// placeholders kept as their names and returns the reader's result.
bool LocateSetupForInspect(const char* path);
int32_t ReadTocForInspect(const char* path);
const char* TocResultName(int32_t r);
