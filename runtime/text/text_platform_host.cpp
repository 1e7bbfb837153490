// Host side of the placeholder passes' system queries.
#include <sys/stat.h>

#include "text/text_platform.h"

bool ShortPathOf(const char*, ByteString& out) {
    out.Clear();
    return false;
}

bool PathExists(const char* path) {
    struct stat st;
    return path && path[0] && stat(path, &st) == 0;
}
