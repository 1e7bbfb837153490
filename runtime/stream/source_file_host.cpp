// Host side: sizes and times from stat; no version resources.
#include <sys/stat.h>
#include <unistd.h>

#include "stream/source_file.h"

// Seconds from 1601 to 1970 are added, then scaled to 100 ns units: t = 0 gives
// 116444736000000000.
static uint64_t ToFileTime(time_t t) { return ((uint64_t)t + 11644473600ull) * 10000000ull; }

bool ReadSourceFileInfo(const char* path, SourceFileInfo& info) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    info = SourceFileInfo();
    info.size = (uint32_t)st.st_size;
    info.creationTime = ToFileTime(st.st_ctime);
    info.lastWriteTime = ToFileTime(st.st_mtime);
    return true;
}

void DeleteForReplace(const char* path) { unlink(path); }

#include <string>

bool MakeFolderPath(const char* folder) {
    std::string path(folder);
    // Starting at 1 skips a leading slash. /a/b/c makes /a and /a/b here; mkdir failures, as for
    // existing folders, are ignored because the final stat decides.
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    mkdir(path.c_str(), 0755);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
