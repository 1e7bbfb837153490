// Test fixture: prints what the tests check about installed files.
//
//   fileinfo PATH...
//
// One line per path: its attributes in hexadecimal, its creation and
// last-write FILETIMEs as 16 hexadecimal digits each, then the path; or
// "missing" and the path.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        if (!GetFileAttributesExA(argv[i], GetFileExInfoStandard, &d)) {
            std::printf("missing %s\n", argv[i]);
            continue;
        }
        std::printf("%lx %08lx%08lx %08lx%08lx %s\n", (unsigned long)d.dwFileAttributes,
                    (unsigned long)d.ftCreationTime.dwHighDateTime, (unsigned long)d.ftCreationTime.dwLowDateTime,
                    (unsigned long)d.ftLastWriteTime.dwHighDateTime, (unsigned long)d.ftLastWriteTime.dwLowDateTime, argv[i]);
    }
    return 0;
}
