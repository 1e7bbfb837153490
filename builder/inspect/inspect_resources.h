// `zelvan-build inspect`: the resources of a package, read back with the
// runtime's own resource readers.
#pragma once

#include <cstdio>

// Prints the resources of the package at `path` whose header is loaded in
// g_Setup.PackageHeader. False when a record list is damaged.
bool PrintResources(const char* path, FILE* out);
