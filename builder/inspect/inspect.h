// `zelvan-build inspect`: reads a built setup back with the runtime's own
// reader code and prints what it finds.
#pragma once

#include <cstdio>

bool InspectSetup(const char* path, FILE* out);
