/* The image library a package carries: converts a JPEG file (baseline or
 * progressive) into a 24-bit Windows bitmap file with the plain 40-byte
 * information header. The decoder is stb_image, compiled in for JPEG only
 * and fed through Win32 file calls (no C stdio).
 *
 * Exports (C calling convention, ANSI paths):
 *   int JPGToBMP(jpeg, bitmap)                       1 on success, 0 on failure
 *   int JPGToBMPEx(jpeg, bitmap, progress, error)    the same with callbacks
 *   int GetDllVersion(void)                          kImageLibraryVersion
 *   int Blit(void)                                   0 (kept for the interface)
 * Callbacks (C calling convention, may be null):
 *   int progress(int percent)   percent of the JPEG file's bytes read, 0..100,
 *                               called once per change
 *   int error(const char* text) one line naming the file and the fault;
 *                               called once, before a result of 0
 * Limits: width and height at most kMaxSide, width * height * 3 at most
 * kMaxPixelBytes; a larger picture is refused with the error callback.
 * A failed conversion leaves no bitmap file behind. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#define kImageLibraryVersion 1
#define kMaxSide 16384
#define kMaxPixelBytes (256u * 1024u * 1024u)

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_NO_SIMD
#define STBI_NO_THREAD_LOCALS /* static TLS does not work in a DLL loaded at run time on XP */
#define STBI_MAX_DIMENSIONS kMaxSide
#define STBI_ASSERT(x) ((void)0) /* the decoder's internal checks, without stdio */
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h" /* Debian libstb-dev: /usr/include/stb */

typedef int(__cdecl* ProgressCallback)(int percent);
typedef int(__cdecl* ErrorCallback)(const char* text);

/* The reader stb_image pulls from: a Win32 file with its size and the
 * count of bytes read so far, reporting each new percentage. */
struct Source {
    HANDLE File;
    DWORD Size;
    DWORD Read;
    int AtEnd;
    int LastPercent;
    ProgressCallback Progress;
};

static void report_progress(struct Source* s) {
    int percent = s->Size ? (int)((unsigned long long)s->Read * 100u / s->Size) : 100;
    if (percent > 100) percent = 100;
    if (percent != s->LastPercent) {
        s->LastPercent = percent;
        if (s->Progress) s->Progress(percent);
    }
}

static int source_read(void* user, char* data, int size) {
    struct Source* s = (struct Source*)user;
    DWORD got = 0;
    if (size <= 0) return 0;
    if (!ReadFile(s->File, data, (DWORD)size, &got, NULL) || got == 0) {
        s->AtEnd = 1;
        return 0;
    }
    s->Read += got;
    report_progress(s);
    return (int)got;
}

static void source_skip(void* user, int n) {
    struct Source* s = (struct Source*)user;
    LONG high = 0;
    DWORD at = SetFilePointer(s->File, n, &high, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        s->AtEnd = 1;
        return;
    }
    s->Read = at;
    if (s->Read >= s->Size) s->AtEnd = 1;
}

static int source_eof(void* user) { return ((struct Source*)user)->AtEnd; }

static const stbi_io_callbacks kSourceCalls = {source_read, source_skip, source_eof};

static void put16(unsigned char* p, unsigned v) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}
static void put32(unsigned char* p, unsigned v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

/* Write rgb (width x height, 3 bytes a pixel, top row first) as a bottom-up
 * 24-bit bitmap file: 14-byte file header, 40-byte information header, rows
 * of blue-green-red padded to 4 bytes. 1 on success, 0 on failure (the file
 * is then deleted). The caller has checked the size limits. */
static int write_bitmap(const char* path, const unsigned char* rgb, int width, int height) {
    unsigned stride = ((unsigned)width * 3u + 3u) & ~3u;
    unsigned imageBytes = stride * (unsigned)height;
    unsigned char header[54];
    unsigned char* row;
    HANDLE out;
    DWORD wrote;
    int ok = 1;
    int y;
    memset(header, 0, sizeof(header));
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, 54u + imageBytes);
    put32(header + 10, 54u);
    put32(header + 14, 40u);
    put32(header + 18, (unsigned)width);
    put32(header + 22, (unsigned)height);
    put16(header + 26, 1u);
    put16(header + 28, 24u);
    put32(header + 34, imageBytes);
    put32(header + 38, 2835u); /* 72 dots an inch */
    put32(header + 42, 2835u);
    row = (unsigned char*)calloc(stride, 1);
    if (!row) return 0;
    out = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE) {
        free(row);
        return 0;
    }
    if (!WriteFile(out, header, sizeof(header), &wrote, NULL) || wrote != sizeof(header)) ok = 0;
    for (y = height - 1; ok && y >= 0; y--) {
        const unsigned char* src = rgb + (size_t)y * (size_t)width * 3u;
        int x;
        for (x = 0; x < width; x++) {
            row[x * 3 + 0] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3 + 0];
        }
        if (!WriteFile(out, row, stride, &wrote, NULL) || wrote != stride) ok = 0;
    }
    CloseHandle(out);
    free(row);
    if (!ok) DeleteFileA(path);
    return ok;
}

static int fail(ErrorCallback error, const char* jpeg, const char* what) {
    char text[600];
    _snprintf(text, sizeof(text) - 1, "%s: %s", jpeg ? jpeg : "(no file)", what);
    text[sizeof(text) - 1] = 0;
    if (error) error(text);
    return 0;
}

__declspec(dllexport) int JPGToBMPEx(const char* jpeg, const char* bitmap, void* progress, void* error) {
    ErrorCallback onError = (ErrorCallback)error;
    struct Source s;
    unsigned char* rgb;
    int width = 0, height = 0, channels = 0, ok;
    if (!jpeg || !bitmap) return fail(onError, jpeg, "no file name");
    memset(&s, 0, sizeof(s));
    s.LastPercent = -1;
    s.File = CreateFileA(jpeg, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (s.File == INVALID_HANDLE_VALUE) return fail(onError, jpeg, "cannot open the file");
    s.Size = GetFileSize(s.File, NULL);
    if (s.Size == INVALID_FILE_SIZE) {
        CloseHandle(s.File);
        return fail(onError, jpeg, "cannot read the file size");
    }
    /* First the header alone: the size limits are checked before any pixel
     * memory is taken. */
    if (!stbi_info_from_callbacks(&kSourceCalls, &s, &width, &height, &channels)) {
        CloseHandle(s.File);
        /* the decoder's own reason is lost here (it tries every type it knows) */
        return fail(onError, jpeg, "not a JPEG file, or its header is damaged or too large");
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (unsigned long long)width * (unsigned long long)height * 3u > kMaxPixelBytes) {
        CloseHandle(s.File);
        return fail(onError, jpeg, "picture too large (at most 16384 x 16384 and 256 MB of pixels)");
    }
    SetFilePointer(s.File, 0, NULL, FILE_BEGIN);
    s.Read = 0;
    s.AtEnd = 0;
    s.LastPercent = -1;
    s.Progress = (ProgressCallback)progress; /* progress counts the decoding pass only */
    rgb = stbi_load_from_callbacks(&kSourceCalls, &s, &width, &height, &channels, 3);
    CloseHandle(s.File);
    if (!rgb) {
        char text[200];
        const char* why = stbi_failure_reason();
        _snprintf(text, sizeof(text) - 1, "damaged JPEG data (%s)", why ? why : "unknown fault");
        text[sizeof(text) - 1] = 0;
        return fail(onError, jpeg, text);
    }
    ok = write_bitmap(bitmap, rgb, width, height);
    stbi_image_free(rgb);
    if (!ok) return fail(onError, bitmap, "cannot write the bitmap file");
    if (s.LastPercent != 100 && s.Progress) s.Progress(100);
    return 1;
}

__declspec(dllexport) int JPGToBMP(const char* jpeg, const char* bitmap) { return JPGToBMPEx(jpeg, bitmap, NULL, NULL); }

__declspec(dllexport) int GetDllVersion(void) { return kImageLibraryVersion; }

__declspec(dllexport) int Blit(void) { return 0; }
