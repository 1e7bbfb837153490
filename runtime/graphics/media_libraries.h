// The two support libraries a package may carry: the image (JPEG) library
// and the music (MP3) library. Only loading, the entry points and unloading
// live here; their use belongs to the images, the music and the slideshow.
// Both are called with the C calling convention (the caller removes the
// arguments).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

struct JpegLibrary {
    void* Module = nullptr;
    ByteString Path;
    // "GetDllVersion", "Blit", "JPGToBMP", "JPGToBMPEx"
    void* GetDllVersion = nullptr;
    void* Blit = nullptr;
    int32_t(__cdecl* JPGToBMP)(const char* jpegPath, const char* bitmapPath) = nullptr;
    void* JPGToBMPEx = nullptr;
};

static const int32_t kMp3EntryCount = 17;
extern const char* const kMp3EntryNames[kMp3EntryCount];
static const int32_t kMp3StopEntry = 14;  // "MP3Stop", the one entry point that may be missing
// Indexes into Mp3Library::Entries (kMp3EntryNames order).
enum : int32_t {
    kMp3Close = 0, kMp3DeInit = 1, kMp3Init = 7, kMp3Open = 8, kMp3Play = 10, kMp3SetDevice = 11,
    kMp3SetExternal = 12, kMp3SetPriority = 13, kMp3Stop = 14, kMp3Suspend = 15, kMp3Resume = 16,
};

struct Mp3Library {
    void* Module = nullptr;
    ByteString Path;
    void* Entries[kMp3EntryCount] = {};  // in kMp3EntryNames order
    volatile uint8_t Done[2] = {};       // completion flags of channels 0 and 1, set by the library
    bool Started[2] = {};                // "MP3Play" called on the channel
    ByteString Writing;                  // the WAV file channel 1 is writing
};

extern JpegLibrary g_JpegLibrary;
extern Mp3Library g_Mp3Library;

// True when loaded (already, or now) and "JPGToBMPEx" was found.
bool LoadJpegLibrary(const char* path);
// True when loaded (already, or now) and every entry point but "MP3Stop" was found.
bool LoadMp3Library(const char* path);
// Free the library and delete its file.
void UnloadJpegLibrary();
void UnloadMp3Library();
