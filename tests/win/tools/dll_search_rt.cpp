// Test fixture: shows that RestrictDllSearch takes the program's folder and
// the current folder out of the search for DLLs loaded by name.
//
// dll_search_rt NAME1 NAME2 [PATH]: loads NAME1 by name (a DLL beside the
// program), calls RestrictDllSearch, then loads NAME2 by name (another DLL
// beside it). With PATH (the full path of a DLL that imports a library
// lying beside it, in another folder) it then loads PATH with LoadLibraryA
// and with LoadLibraryBeside. Writes "dll_search.txt" beside the program:
// "before=1|0", "mode=N" (RestrictDllSearch's result), "after=1|0", and
// with PATH "plain=1|0", "beside=1|0". Exit code 0, 2 on a usage error.
#include <windows.h>

#include <cstdio>

#include "fsutil/system_library.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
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
    if (argc == 4) {
        bool plain = LoadLibraryA(argv[3]) != nullptr;
        bool beside = LoadLibraryBeside(argv[3]) != nullptr;
        fprintf(f, "plain=%d\nbeside=%d\n", plain ? 1 : 0, beside ? 1 : 0);
    }
    fclose(f);
    return 0;
}
