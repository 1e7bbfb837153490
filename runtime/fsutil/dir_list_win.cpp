// Windows side of the folder listing: FindFirstFileA and the message queue.
#include <windows.h>

#include "foundation/errors.h"
#include "foundation/ptr_array.h"
#include "fsutil/dir_list.h"

struct WinListing {
    HANDLE find;
    WIN32_FIND_DATAA data;
    bool pending;  // `data` holds an entry not yet returned
};

void* DirOpen(const char* folder) {
    ByteString pattern(folder);
    pattern.Append("*.*");
    WinListing* l = new WinListing();
    l->find = FindFirstFileA(pattern.CStr(), &l->data);
    if (l->find == INVALID_HANDLE_VALUE) {
        delete l;
        return nullptr;
    }
    // FindFirstFileA has already read the first entry into `data`. The flag makes the first
    // DirNext hand it out instead of stepping past it.
    l->pending = true;
    return l;
}

bool DirNext(void* listing, DirEntry& entry) {
    WinListing* l = (WinListing*)listing;
    if (!l->pending && !FindNextFileA(l->find, &l->data)) return false;
    l->pending = false;
    entry.name.Assign(l->data.cFileName);
    entry.isFolder = (l->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

void DirClose(void* listing) {
    WinListing* l = (WinListing*)listing;
    FindClose(l->find);
    delete l;
}

void ProcessPendingMessages() {
    MSG msg;
    // The null window and the 0, 0 range accept the messages of the whole calling thread; the loop
    // ends once none is waiting.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int32_t ListFixedDriveRoots(PtrArray& roots) {
    // Without a buffer the call returns the size it needs. The second call returns the length
    // written, or a larger size when the buffer is too small, hence the test of `got` against
    // `size`.
    DWORD size = GetLogicalDriveStringsA(0, nullptr);
    if (size == 0) return -2;
    ByteString list;
    list.Resize(size + 1);
    DWORD got = GetLogicalDriveStringsA(size, (char*)list.Data);
    if (got == 0 || got > size) return -4;
    for (uint32_t at = 0; at < got && list.Data[at];) {
        const char* root = (const char*)list.Data + at;
        uint32_t n = (uint32_t)lstrlenA(root);
        if (GetDriveTypeA(root) == DRIVE_FIXED) {
            ByteString* copy = new ByteString(root);
            if (!copy) FatalOutOfMemory();
            roots.AllowDuplicates = 1;
            roots.Insert(copy, -1);
        }
        // In "C:\" NUL "D:\" NUL NUL, n is 3, so the step of 4 lands on the next root.
        at += n + 1;
    }
    return 1;
}
