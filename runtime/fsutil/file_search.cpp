// The recursive file search (portable over dir_list.h).
#include "fsutil/file_search.h"

#include "foundation/ptr_array.h"
#include "fsutil/dir_list.h"

int32_t SearchFile(const char* folder, const char* name, ByteString* out) {
    if (!folder || !folder[0] || !name || !name[0] || !out) return -1;
    void* listing = DirOpen(folder);
    if (!listing) return -3;
    DirEntry e;
    int32_t result = 0;
    while (result <= 0 && DirNext(listing, e)) {
        if (!e.isFolder) {
            if (e.name.Equals(name, false)) {
                out->Assign(folder);
                result = 1;
            }
            continue;
        }
        // This also passes over "." and "..", which DirNext reports; entering them would make the
        // recursion go round in the same folders.
        if (e.name.Length && e.name.Data[0] == '.') continue;
        ByteString sub(folder);
        sub.Append(e.name);
        sub.AppendByte((uint8_t)kDirSeparator);
        // A subfolder that cannot be listed returns -3, which is dropped here, so the search goes
        // on with its siblings.
        if (SearchFile(sub.CStr(), name, out) == 1) result = 1;
    }
    DirClose(listing);
    if (result == 1) return 1;
    ProcessPendingMessages();
    return 0;
}

int32_t SearchFixedDrives(const char* name, ByteString* out) {
    if (!name || !name[0] || !out) return -1;
    PtrArray roots;
    int32_t listed = ListFixedDriveRoots(roots);
    int32_t result = listed < 0 ? listed : 0;
    for (int32_t i = 0; i < roots.Count; i++) {
        ByteString* root = (ByteString*)roots.At(i);
        // After a hit the loop still runs on, without searching, because each remaining root has
        // to be deleted.
        if (result <= 0 && SearchFile(root->CStr(), name, out) > 0) result = 1;
        delete root;
    }
    return result;
}
