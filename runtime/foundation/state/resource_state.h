// The resources of the package as the state holds them (g_Setup.Res):
// package/resources.h loads them.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

struct ResourceState {
    PtrArray Pages;          // PageRecord*, package order (not silent)
    PtrArray Substitutions;  // 32-bit values as pointers, repeated values kept
    PtrArray Bitmaps;        // BitmapResource* (image id, extracted .bmp)
    ByteString SetupFontList;        // "FOT\r\nTTF\r\n" pairs of the registered setup fonts
    ByteString MusicLibraryPath;     // extracted music library (.DLL)
    ByteString ImageLibraryPath;     // extracted image library (.DLL)
    ByteString BackgroundPicturePath;  // prepared .bmp (JPEG converted, or expanded); empty for a plain one
    uint32_t PlainPictureOffset = 0;   // a plain bitmap picture: where it lies in the executable
    uint32_t PlainPictureSize = 0;     // and its size (0: no plain picture)
    ByteString MusicPath;            // extracted background music (.mp3)
    ByteString* SlideNames = nullptr;  // new[] array of SlideCount names
    int32_t SlideCount = 0;
    ByteString PrivateFolder;  // "<temp>\qzt<n>\", made by this process (private/private_files.h)
    PtrArray HeldFiles;        // HeldFile*: the checked files in it, held open until the clean-up

    ResourceState() { Substitutions.AllowDuplicates = 1; }
};
