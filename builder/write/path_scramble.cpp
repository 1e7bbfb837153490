// Scrambling of the target paths written into the file stream.
#include "write/path_scramble.h"

#include "format/path_permutation.h"

void PermuteTargetPath(ByteString& path) {
    for (uint32_t i = 0; i < path.Length; i++) path.Data[i] = PermuteByte(path.Data[i]);
}
