// The few system queries that the placeholder passes need. Windows: the
// file-system API; host: no short forms (the system "gives none").
#pragma once

#include "foundation/byte_string.h"

// The 8.3 short form of an existing path (at most 259 bytes); false and an
// empty `out` when the system gives none.
bool ShortPathOf(const char* path, ByteString& out);
// True when the path's attributes can be read (files and folders).
bool PathExists(const char* path);
