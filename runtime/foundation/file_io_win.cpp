// Windows side of the plain file access: CreateFileA and friends.
#include "foundation/file_io.h"

#include <windows.h>

static FileHandle FromWin(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : (FileHandle)h; }

FileHandle FileOpenRead(const char* path) {
    return FromWin(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle FileCreate(const char* path, bool shareRead) {
    return FromWin(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, shareRead ? FILE_SHARE_READ : 0,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle FileOpenReadWrite(const char* path) {
    return FromWin(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool FileSetEnd(FileHandle f) { return SetEndOfFile((HANDLE)f) != 0; }

int32_t FileRead(FileHandle f, void* buffer, uint32_t count) {
    DWORD got = 0;
    if (!ReadFile((HANDLE)f, buffer, count, &got, nullptr)) return -1;
    return (int32_t)got;
}

int32_t FileWrite(FileHandle f, const void* buffer, uint32_t count) {
    DWORD put = 0;
    if (!WriteFile((HANDLE)f, buffer, count, &put, nullptr)) return -1;
    return (int32_t)put;
}

// The package addresses files with 32-bit offsets up to 4 GiB: the high
// word is passed (as 0) so that the system takes the offset as unsigned,
// not as a negative LONG past 2 GiB. XP has this form.
bool FileSeek(FileHandle f, uint32_t offset) {
    LONG high = 0;
    return SetFilePointer((HANDLE)f, (LONG)offset, &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

uint32_t FileTell(FileHandle f) {
    LONG high = 0;
    DWORD low = SetFilePointer((HANDLE)f, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return kFileNoPosition;
    return high == 0 ? low : kFileNoPosition;
}

uint32_t FileSize(FileHandle f) {
    DWORD high = 0;
    DWORD low = GetFileSize((HANDLE)f, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    return high == 0 ? low : 0;
}

void FileClose(FileHandle f) {
    if (f) CloseHandle((HANDLE)f);
}

uint32_t FileLastError() { return GetLastError(); }
