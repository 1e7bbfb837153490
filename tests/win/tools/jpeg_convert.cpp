// Drives an image library the way the install run does: jpeg_convert DLL
// JPEG BMP loads DLL by its path, calls "JPGToBMPEx" with a progress and an
// error callback, and prints one line per callback ("progress N",
// "error TEXT") and then "result N". Exit code 0 when the library loaded
// and the percentages only grew and ended at 100 on success; 2 otherwise.
#include <windows.h>

#include <cstdio>

static int g_LastPercent = -1;
static bool g_Ordered = true;

static int __cdecl OnProgress(int percent) {
    std::printf("progress %d\n", percent);
    if (percent <= g_LastPercent || percent < 0 || percent > 100) g_Ordered = false;
    g_LastPercent = percent;
    return 1;
}

static int __cdecl OnError(const char* text) {
    std::printf("error %s\n", text ? text : "(null)");
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: jpeg_convert DLL JPEG BMP\n");
        return 2;
    }
    HMODULE m = LoadLibraryA(argv[1]);
    if (!m) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }
    typedef int(__cdecl * Convert)(const char*, const char*, void*, void*);
    Convert convert = (Convert)(void*)GetProcAddress(m, "JPGToBMPEx");
    if (!convert || !GetProcAddress(m, "JPGToBMP") || !GetProcAddress(m, "GetDllVersion") ||
        !GetProcAddress(m, "Blit")) {
        std::fprintf(stderr, "an entry point is missing\n");
        return 2;
    }
    int result = convert(argv[2], argv[3], (void*)OnProgress, (void*)OnError);
    std::printf("result %d\n", result);
    std::fflush(stdout);
    if (result >= 1 && (!g_Ordered || g_LastPercent != 100)) return 2;
    return 0;
}
