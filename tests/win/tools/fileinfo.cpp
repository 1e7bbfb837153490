// Test fixture: prints what the tests check about installed files.
//
//   fileinfo PATH...
//
// One line per path: the path, its attributes in hexadecimal, then its
// creation and last-write FILETIMEs as 16 hexadecimal digits each, or the
// path followed by "missing".
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        if (!GetFileAttributesExA(argv[i], GetFileExInfoStandard, &d)) {
            std::printf("%s missing\n", argv[i]);
            continue;
        }
        std::printf("%s %lx %08lx%08lx %08lx%08lx\n", argv[i], (unsigned long)d.dwFileAttributes,
                    (unsigned long)d.ftCreationTime.dwHighDateTime, (unsigned long)d.ftCreationTime.dwLowDateTime,
                    (unsigned long)d.ftLastWriteTime.dwHighDateTime, (unsigned long)d.ftLastWriteTime.dwLowDateTime);
    }
    return 0;
}
