/* A stand-in image library with the four entry points the setup looks up
 * (the C calling convention). JPGToBMP writes "BM" followed by the JPEG's
 * bytes, so a test can see that the conversion ran on the right file. */
#include <windows.h>
#include <stdio.h>

__declspec(dllexport) int GetDllVersion(void) { return 1; }
__declspec(dllexport) int Blit(void) { return 0; }

__declspec(dllexport) int JPGToBMP(const char* jpeg, const char* bitmap) {
    FILE* in = fopen(jpeg, "rb");
    FILE* out;
    char buffer[4096];
    size_t n;
    if (!in) return 0;
    out = fopen(bitmap, "wb");
    if (!out) {
        fclose(in);
        return 0;
    }
    fputs("BM", out);
    while ((n = fread(buffer, 1, sizeof(buffer), in)) > 0) fwrite(buffer, 1, n, out);
    fclose(in);
    fclose(out);
    return 1;
}

__declspec(dllexport) int JPGToBMPEx(const char* jpeg, const char* bitmap, void* progress, void* error) {
    (void)progress;
    (void)error;
    return JPGToBMP(jpeg, bitmap);
}
