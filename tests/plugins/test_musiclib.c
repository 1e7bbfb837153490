/* A stand-in music library: the seventeen entry points the setup looks up,
 * each answering 1 (true) and playing nothing; it never sets a completion
 * flag. "MP3SetDevice" with device 2 begins the WAV file at the path (a
 * bare "RIFF"), as a real conversion would, so a run that stops in the
 * middle leaves a partial file behind. Built without "MP3Resume"
 * (TEST_INCOMPLETE) it is a library the setup must refuse. */
#include <windows.h>

#define ENTRY(name) \
    __declspec(dllexport) int name(int channel) { (void)channel; return 1; }
ENTRY(MP3Close)
ENTRY(MP3DeInit)
ENTRY(MP3GetCurrentPos)
ENTRY(MP3GetLength)
ENTRY(MP3GetMPEG_Args)
ENTRY(MP3GetPlayer)
ENTRY(MP3GetPlayerMode)
ENTRY(MP3Init)
ENTRY(MP3Open)
ENTRY(MP3Pause)
ENTRY(MP3Play)
__declspec(dllexport) int MP3SetDevice(int channel, int device, const char* path) {
    (void)channel;
    if (device == 2 && path) {
        HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD written = 0;
        if (f == INVALID_HANDLE_VALUE) return 0;
        WriteFile(f, "RIFF", 4, &written, NULL);
        CloseHandle(f);
    }
    return 1;
}
ENTRY(MP3SetExternalValues)
ENTRY(MP3SetPriority)
ENTRY(MP3Stop)
ENTRY(MP3Suspend)
#ifndef TEST_INCOMPLETE
ENTRY(MP3Resume)
#endif
