// hold_open FILE SECONDS: opens FILE for reading without sharing deletion
// (so it cannot be deleted), prints "held", and keeps it open for SECONDS
// or until FILE.release exists.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    HANDLE h = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    std::string release = std::string(argv[1]) + ".release";
    for (int i = 0; i < std::atoi(argv[2]) * 10; i++) {
        if (GetFileAttributesA(release.c_str()) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(100);
    }
    CloseHandle(h);
    return 0;
}
