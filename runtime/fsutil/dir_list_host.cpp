// Host side of the folder listing: POSIX directories.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "foundation/ptr_array.h"
#include "fsutil/dir_list.h"

struct HostListing {
    DIR* dir;
    std::string folder;
};

void* DirOpen(const char* folder) {
    DIR* d = opendir(folder);
    if (!d) return nullptr;
    return new HostListing{d, folder};
}

bool DirNext(void* listing, DirEntry& entry) {
    HostListing* l = (HostListing*)listing;
    dirent* e = readdir(l->dir);
    if (!e) return false;
    entry.name.Assign(e->d_name);
    struct stat st;
    // readdir gives a bare name, so the folder goes in front: "/tmp/" and "a" make "/tmp/a".
    std::string full = l->folder + e->d_name;
    // stat follows symbolic links, so a link to a directory counts as a folder. An entry that stat
    // cannot read is reported as not a folder.
    entry.isFolder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return true;
}

void DirClose(void* listing) {
    HostListing* l = (HostListing*)listing;
    closedir(l->dir);
    delete l;
}

void ProcessPendingMessages() {}

int32_t ListFixedDriveRoots(PtrArray&) { return -2; }
