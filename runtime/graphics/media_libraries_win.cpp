/*
 * Loads the two support DLLs into global records, looks up their exports by name, and later frees
 * them and deletes their files. A set Module makes a further load return at once; unloading clears
 * the record, so the next load starts afresh.
 */
#include <windows.h>

#include "graphics/media_libraries.h"

JpegLibrary g_JpegLibrary;
Mp3Library g_Mp3Library;

// The order must match the header's indexes, since entry i is looked up by name i: kMp3Stop, 14,
// has to land on "MP3Stop".
const char* const kMp3EntryNames[kMp3EntryCount] = {
    "MP3Close", "MP3DeInit", "MP3GetCurrentPos", "MP3GetLength",         "MP3GetMPEG_Args", "MP3GetPlayer",
    "MP3GetPlayerMode", "MP3Init", "MP3Open",    "MP3Pause",             "MP3Play",         "MP3SetDevice",
    "MP3SetExternalValues", "MP3SetPriority",    "MP3Stop",              "MP3Suspend",      "MP3Resume",
};

bool LoadJpegLibrary(const char* path) {
    JpegLibrary& j = g_JpegLibrary;
    if (j.Module) return true;
    // Recorded before the load, so unloading deletes the file even if LoadLibraryA failed.
    j.Path.Assign(path);
    HMODULE m = LoadLibraryA(path);
    if (!m) return false;
    j.Module = m;
    j.GetDllVersion = (void*)GetProcAddress(m, "GetDllVersion");
    j.Blit = (void*)GetProcAddress(m, "Blit");
    j.JPGToBMP = (int32_t(__cdecl*)(const char*, const char*))(void*)GetProcAddress(m, "JPGToBMP");
    j.JPGToBMPEx = (void*)GetProcAddress(m, "JPGToBMPEx");
    return j.JPGToBMPEx != nullptr;
}

bool LoadMp3Library(const char* path) {
    Mp3Library& l = g_Mp3Library;
    if (l.Module) return true;
    l.Path.Assign(path);
    HMODULE m = LoadLibraryA(path);
    if (!m) return false;
    l.Module = m;
    bool complete = true;
    for (int32_t i = 0; i < kMp3EntryCount; i++) {
        l.Entries[i] = (void*)GetProcAddress(m, kMp3EntryNames[i]);
        // A missing export does not end the loop or free the module; after a false result
        // UnloadMp3Library still has to run.
        if (!l.Entries[i] && i != kMp3StopEntry) complete = false;
    }
    return complete;
}

void UnloadJpegLibrary() {
    JpegLibrary& j = g_JpegLibrary;
    if (j.Module) FreeLibrary((HMODULE)j.Module);
    if (j.Path.Length) DeleteFileA(j.Path.CStr());
    j = JpegLibrary();
}

void UnloadMp3Library() {
    Mp3Library& l = g_Mp3Library;
    // Freed before the delete, because Windows refuses to delete a DLL that is still mapped.
    if (l.Module) FreeLibrary((HMODULE)l.Module);
    if (l.Path.Length) DeleteFileA(l.Path.CStr());
    l.Module = nullptr;
    l.Path.Clear();
    for (void*& e : l.Entries) e = nullptr;
    l.Done[0] = l.Done[1] = 0;
    l.Started[0] = l.Started[1] = false;
    l.Writing.Clear();
}
