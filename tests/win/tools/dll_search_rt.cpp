// Test fixture: shows that RestrictDllSearch takes the program's folder and
// the current folder out of the search for DLLs loaded by name.
//
// dll_search_rt NAME1 NAME2: loads NAME1 by name (a DLL beside the program),
// calls RestrictDllSearch, then loads NAME2 by name (another DLL beside
// it). Writes "dll_search.txt" beside the program: "before=1|0", "mode=N"
// (RestrictDllSearch's result), "after=1|0". Exit code 0, 2 on a usage error.
#include <windows.h>

#include <cstdio>

#include "fsutil/system_library.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    char out[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, out, MAX_PATH);
    char* slash = strrchr(out, '\\');
    if (!slash) return 2;
    lstrcpyA(slash + 1, "dll_search.txt");
    bool before = LoadLibraryA(argv[1]) != nullptr;
    int mode = (int)RestrictDllSearch();
    bool after = LoadLibraryA(argv[2]) != nullptr;
    FILE* f = fopen(out, "w");
    if (!f) return 2;
    fprintf(f, "before=%d\nmode=%d\nafter=%d\n", before ? 1 : 0, mode, after ? 1 : 0);
    fclose(f);
    return 0;
}
