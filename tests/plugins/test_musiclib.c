/* A stand-in music library: the seventeen entry points the setup looks up,
 * each answering 1 (true) and playing nothing. Built without "MP3Resume"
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
ENTRY(MP3SetDevice)
ENTRY(MP3SetExternalValues)
ENTRY(MP3SetPriority)
ENTRY(MP3Stop)
ENTRY(MP3Suspend)
#ifndef TEST_INCOMPLETE
ENTRY(MP3Resume)
#endif
