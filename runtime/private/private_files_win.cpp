// The private folder and the held files (private/private_files.h).
#include <windows.h>

#include <new>

#include "codec/crc32.h"
#include "foundation/state/setup_state.h"
#include "private/private_files.h"
#include "text/value_format.h"
#include "text/variables.h"

namespace {

const uint32_t kBlock = 65536;
const int kFolderTries = 1000;

// 1: made, -1: none could be made, 0: not tried yet.
int32_t g_FolderState = 0;

// The list stores bare pointers. HoldVerifiedFile allocates the entries, and whoever takes one out
// must also close its handle and delete the object, as DeletePrivateFile and RemovePrivateFolder
// do.
PtrArray& Held() { return g_Setup.Res.HeldFiles; }

bool SameText(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// Reads the open file from its start to its end, block by block, into the
// running CRC; false on a read error or when more than `limit` bytes come.
bool CrcOfOpenFile(HANDLE h, uint32_t limit, uint32_t* size, uint32_t* crc) {
    uint8_t* block = new (std::nothrow) uint8_t[kBlock];
    if (!block) return false;
    *size = 0;
    *crc = 0;
    // The handle may have been read before, so the position is reset; SetFilePointer returns the
    // new position, hence 0 on success.
    bool ok = SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0;
    // The running size never exceeds `limit`, so the subtraction below cannot wrap. With a limit
    // of 70000, the first block takes 65536 and leaves 4464; a second read bringing more than that
    // fails. A file that ends early still gives true, so callers must compare the size themselves.
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(h, block, kBlock, &got, nullptr)) ok = false;
        else if (got == 0) break;
        else if (got > limit - *size) ok = false;  // longer than expected: no need to read on
        else {
            *crc = Crc32Update(*crc, block, got);
            *size += got;
        }
    }
    delete[] block;
    return ok;
}

}  // namespace

bool CreatePrivateFolder() { return CreatePrivateFolderFrom(GetTickCount() ^ (GetCurrentProcessId() << 16)); }

bool CreatePrivateFolderFrom(uint32_t start) {
    if (g_FolderState != 0) return g_FolderState > 0;
    // Set before the first attempt, so each early return below leaves the failure recorded and
    // later calls answer false without trying again.
    g_FolderState = -1;
    char temp[MAX_PATH + 1];
    ZeroMemory(temp, sizeof(temp));
    DWORD n = GetTempPathA(MAX_PATH, temp);
    // A result above the buffer size is the length Windows would have needed, not a path, so the
    // text is treated as empty.
    if (n == 0 || n > MAX_PATH) temp[0] = 0;
    ByteString base;
    TempNameFolder(temp, base);
    for (int i = 0; i < kFolderTries; i++) {
        ByteString folder(base);
        folder.Append("qzt");
        // The mask keeps the number non-negative, so no minus sign enters the name. Counting wraps
        // as well: a start of 0x7FFFFFFF gives 2147483647, then 0.
        folder.Append(FormatDecimal((int32_t)((start + (uint32_t)i) & 0x7FFFFFFF)));
        // Keeps 20 characters below MAX_PATH free for the file names that are appended to the
        // folder.
        if (folder.Length >= MAX_PATH - 20) return false;
        if (CreateDirectoryA(folder.CStr(), nullptr)) {
            folder.AppendByte('\\');
            // Stored with its trailing backslash, because RemovePrivateFolder appends the search
            // pattern and file names directly.
            g_Setup.Res.PrivateFolder.Assign(folder);
            g_FolderState = 1;
            return true;
        }
        // Only a name that is already taken is worth another number; any other error would most
        // likely repeat, so it ends the search.
        DWORD e = GetLastError();
        if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

void MakePrivateFileName(ByteString& out, const char* extension) {
    out.Clear();
    if (!CreatePrivateFolder()) return;
    char name[MAX_PATH];
    MakeTempFileNameIn(name, g_Setup.Res.PrivateFolder.CStr(), extension, (int32_t)(GetTickCount() & 0xFFFF));
    out.Assign(name);
}

bool HoldVerifiedFile(const char* path, uint32_t size, uint32_t crc) {
    // Read sharing only: from here on nobody can open the file for writing
    // or deleting, and an earlier opener who could would make this fail.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    uint32_t gotSize = 0, gotCrc = 0;
    // The size comparison catches a file that is too short: with 100 bytes expected and 60
    // present, the read itself succeeds but gotSize is 60.
    bool same = CrcOfOpenFile(h, size, &gotSize, &gotCrc) && gotSize == size && gotCrc == crc;
    // A mismatch and a failed allocation both leave `held` null, so one branch closes the handle
    // for both.
    HeldFile* held = same ? new (std::nothrow) HeldFile : nullptr;
    if (!held) {
        CloseHandle(h);
        return false;
    }
    held->Path.Assign(path);
    held->Handle = (FileHandle)h;
    held->Size = size;
    held->Crc = crc;
    Held().Insert(held, -1);
    return true;
}

const HeldFile* FindHeldFile(const char* path) {
    if (!path || !path[0]) return nullptr;
    for (int32_t i = 0; i < Held().Count; i++) {
        HeldFile* f = (HeldFile*)Held().At(i);
        if (SameText(f->Path.CStr(), path)) return f;
    }
    return nullptr;
}

bool CopyHeldFile(const HeldFile& held, const char* destination, const uint8_t* tail, uint32_t tailLength) {
    HANDLE in = (HANDLE)held.Handle;
    HANDLE out = CreateFileA(destination, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    uint8_t* block = new (std::nothrow) uint8_t[kBlock];
    // Every copy shares the held handle and its file position, so reading must restart at 0 each
    // time. A null block makes `ok` false before any read.
    bool ok = block && SetFilePointer(in, 0, nullptr, FILE_BEGIN) == 0;
    uint32_t size = 0, crc = 0;
    while (ok) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, block, kBlock, &got, nullptr) || got > held.Size - size) ok = false;
        else if (got == 0) break;
        else if (!WriteFile(out, block, got, &put, nullptr) || put != got) ok = false;
        else {
            crc = Crc32Update(crc, block, got);
            size += got;
        }
    }
    delete[] block;
    // Checked before the tail is written, because the held size and CRC cover the file's own
    // content only.
    ok = ok && size == held.Size && crc == held.Crc;
    if (ok && tailLength) {
        DWORD put = 0;
        ok = WriteFile(out, tail, tailLength, &put, nullptr) && put == tailLength;
    }
    // The output was opened without sharing, so it must be closed before DeleteFileA can remove
    // it.
    CloseHandle(out);
    if (!ok) DeleteFileA(destination);
    return ok;
}

bool PackageRangeCrc(uint32_t offset, uint32_t size, uint32_t* crc) {
    ByteString exe(g_Setup.ExePath);
    HANDLE h = CreateFileA(exe.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    uint8_t* block = new (std::nothrow) uint8_t[kBlock];
    bool ok = block && (SetFilePointer(h, (LONG)offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
                        GetLastError() == NO_ERROR);
    uint32_t left = size;
    *crc = 0;
    while (ok && left) {
        // The last block is cut to the range: 100000 bytes are read as 65536 and then 34464. A
        // short read means the range runs past the end of the file and counts as failure.
        DWORD want = left < kBlock ? left : kBlock, got = 0;
        if (!ReadFile(h, block, want, &got, nullptr) || got != want) ok = false;
        else {
            *crc = Crc32Update(*crc, block, got);
            left -= got;
        }
    }
    delete[] block;
    CloseHandle(h);
    return ok;
}

void DeletePrivateFile(const char* path) {
    if (!path || !path[0]) return;
    for (int32_t i = 0; i < Held().Count; i++) {
        HeldFile* f = (HeldFile*)Held().At(i);
        if (!SameText(f->Path.CStr(), path)) continue;
        // The handle does not share deletion, so DeleteFileA below would fail while it is open. A
        // path that is not held skips this and is simply deleted.
        CloseHandle((HANDLE)f->Handle);
        Held().Remove(f);
        delete f;
        break;
    }
    DeleteFileA(path);
}

void RemovePrivateFolder() {
    // All handles are closed before the folder is searched, since held files cannot be deleted.
    // This part also runs when no folder exists.
    for (int32_t i = 0; i < Held().Count; i++) {
        HeldFile* f = (HeldFile*)Held().At(i);
        CloseHandle((HANDLE)f->Handle);
        delete f;
    }
    Held().Clear();
    if (g_FolderState <= 0) return;
    ByteString folder(g_Setup.Res.PrivateFolder);
    ByteString pattern(folder);
    pattern.Append("*");
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.CStr(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // the setup makes no folders here
            ByteString file(folder);
            file.Append(found.cFileName);
            // DeleteFileA refuses read-only files, so the attributes are reset first.
            SetFileAttributesA(file.CStr(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.CStr());
        } while (FindNextFileA(find, &found));
        // The search handle keeps the directory in use and has to be closed before
        // RemoveDirectoryA, which removes only an empty folder.
        FindClose(find);
    }
    RemoveDirectoryA(folder.CStr());
    g_Setup.Res.PrivateFolder.Clear();
    // Back to "not tried yet", so a later CreatePrivateFolder makes a new folder.
    g_FolderState = 0;
}
