// Test fixture: reads back the resources of an executable the way Windows
// does, and writes what it found as "key=value" lines.
//
//   resinfo.exe FILE OUTFILE
//
// version.*: GetFileVersionInfoA and VerQueryValueA (the fixed file version
// and the strings of the first translation); icon.*: the group icon 101 by
// FindResource, and the icon LoadImageA makes from it (its width from
// GetIconInfo); manifest.level: the requestedExecutionLevel of manifest 1.
// Exit code 0 when FILE could be read at all, 2 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>

static void VersionLines(const char* file, FILE* out) {
    DWORD handle = 0, size = GetFileVersionInfoSizeA(file, &handle);
    if (!size) {
        std::fprintf(out, "version=none\n");
        return;
    }
    char* data = new char[size];
    if (!GetFileVersionInfoA(file, 0, size, data)) {
        std::fprintf(out, "version=unreadable\n");
        delete[] data;
        return;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT n = 0;
    if (VerQueryValueA(data, "\\", (void**)&fixed, &n) && fixed && fixed->dwSignature == 0xFEEF04BD)
        std::fprintf(out, "version.file=%lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                     fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    WORD* translation = nullptr;
    if (VerQueryValueA(data, "\\VarFileInfo\\Translation", (void**)&translation, &n) && n >= 4) {
        std::fprintf(out, "version.translation=%04x%04x\n", translation[0], translation[1]);
        const char* keys[] = {"ProductName", "ProductVersion", "CompanyName", "FileDescription", "LegalCopyright",
                              "FileVersion"};
        for (const char* key : keys) {
            char query[128];
            std::snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], key);
            char* value = nullptr;
            if (VerQueryValueA(data, query, (void**)&value, &n) && value) std::fprintf(out, "version.%s=%s\n", key, value);
        }
    }
    delete[] data;
}

static void IconLines(HMODULE m, FILE* out) {
    HRSRC group = FindResourceA(m, MAKEINTRESOURCEA(101), (LPCSTR)RT_GROUP_ICON);
    if (!group) {
        std::fprintf(out, "icon=none\n");
        return;
    }
    const BYTE* g = (const BYTE*)LockResource(LoadResource(m, group));
    DWORD size = SizeofResource(m, group);
    if (g && size >= 6) {
        unsigned count = g[4] | g[5] << 8;
        std::fprintf(out, "icon.count=%u\n", count);
        for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= size; i++) {
            const BYTE* e = g + 6 + 14 * i;
            unsigned id = e[12] | e[13] << 8;
            HRSRC image = FindResourceA(m, MAKEINTRESOURCEA(id), (LPCSTR)RT_ICON);
            std::fprintf(out, "icon.%u=%ux%u id %u %s\n", i + 1, e[0] ? e[0] : 256, e[1] ? e[1] : 256, id,
                         image ? "found" : "missing");
        }
    }
    HICON icon = (HICON)LoadImageA(m, MAKEINTRESOURCEA(101), IMAGE_ICON, 32, 32, 0);
    ICONINFO info = {};
    BITMAP bm = {};
    if (icon && GetIconInfo(icon, &info) && GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm))
        std::fprintf(out, "icon.loaded=%ldx%ld\n", bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
    else
        std::fprintf(out, "icon.loaded=failed\n");
}

static void ManifestLines(HMODULE m, FILE* out) {
    HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    if (!r) {
        std::fprintf(out, "manifest=none\n");
        return;
    }
    DWORD size = SizeofResource(m, r);
    const char* text = (const char*)LockResource(LoadResource(m, r));
    if (!text) return;
    const char* end = text + size;
    const char* key = "requestedExecutionLevel level=\"";
    for (const char* p = text; p + std::strlen(key) < end; p++) {
        if (std::strncmp(p, key, std::strlen(key)) != 0) continue;
        const char* v = p + std::strlen(key);
        const char* q = v;
        while (q < end && *q != '"') q++;
        std::fprintf(out, "manifest.level=%.*s\n", (int)(q - v), v);
        return;
    }
    std::fprintf(out, "manifest.level=none\n");
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: resinfo FILE OUTFILE\n");
        return 2;
    }
    HMODULE m = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    FILE* out = std::fopen(argv[2], "w");
    if (!m || !out) return 2;
    VersionLines(argv[1], out);
    IconLines(m, out);
    ManifestLines(m, out);
    return std::fclose(out) == 0 ? 0 : 2;
}
