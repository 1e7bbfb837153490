// Test fixture: keeps a file in use until told to stop.
//
//   holdfile MODE PATH READY STOP SECONDS
//
// MODE "load": loads PATH as a DLL, the way a running program holds its
// libraries (the file cannot be opened for writing but can be renamed).
// MODE "open": opens PATH for reading and writing sharing neither (only
// deletion and renaming are shared). MODE "exclusive": opens it sharing
// nothing at all (not even renaming).
// Then creates the file READY and waits until the file STOP exists or SECONDS
// have passed. Exit code 0 when the file was held, 1 when it could not be.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const char* mode = argv[1];
    const char* path = argv[2];
    HMODULE module = nullptr;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (std::strcmp(mode, "load") == 0) {
        module = LoadLibraryA(path);
        if (!module) return 1;
    } else {
        DWORD share = std::strcmp(mode, "open") == 0 ? FILE_SHARE_DELETE : 0;
        h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE) return 1;
    }
    HANDLE ready = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    DWORD limit = (DWORD)std::atoi(argv[5]) * 1000u;
    for (DWORD waited = 0; waited < limit; waited += 50) {
        if (GetFileAttributesA(argv[4]) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(50);
    }
    if (module) FreeLibrary(module);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return 0;
}
