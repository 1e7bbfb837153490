// Scrambling of the target paths written into the file stream.
#pragma once

#include "foundation/byte_string.h"

// Permutes the bits of every byte of `path` in place (the inverse of the
// runtime's UnpermuteBytes). The file-stream writer calls it on each
// target path before storing it.
void PermuteTargetPath(ByteString& path);
