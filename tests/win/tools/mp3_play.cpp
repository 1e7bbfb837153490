// Drives a music library the way the setup does, on channel 1:
//   mp3_play DLL MP3 wav OUT.wav   convert (device 2)
//   mp3_play DLL MP3 out           play to the sound output (device 0)
// Prints "init N", "device N", "open N", then after the completion flag is
// set "done MS" (the milliseconds from "MP3Play" to the flag) and "progress
// N" (the calls seen); "timeout" when the flag is not set within 60 s.
// Exit code 0 when every step answered true and the flag came; 1 when a
// step answered false (the line says which); 2 on a usage or load fault.
#include <windows.h>

#include <cstdio>
#include <cstring>

static volatile LONG g_Progress = 0;
static int __cdecl OnProgress(int) {
    InterlockedIncrement(&g_Progress);
    return 1;
}

typedef int(__cdecl* One)(int);
typedef int(__cdecl* Two)(int, int);
typedef int(__cdecl* Device)(int, int, const char*);
typedef int(__cdecl* External)(int, int, void*, void*);
typedef int(__cdecl* Open)(int, const char*);
typedef int(__cdecl* Play)(int, int, int, volatile unsigned char*);

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    bool toFile = std::strcmp(argv[3], "wav") == 0;
    if (toFile && argc != 5) return 2;
    HMODULE m = LoadLibraryA(argv[1]);
    if (!m) return 2;
    One init = (One)(void*)GetProcAddress(m, "MP3Init");
    Two priority = (Two)(void*)GetProcAddress(m, "MP3SetPriority");
    Device device = (Device)(void*)GetProcAddress(m, "MP3SetDevice");
    External external = (External)(void*)GetProcAddress(m, "MP3SetExternalValues");
    Open open = (Open)(void*)GetProcAddress(m, "MP3Open");
    Play play = (Play)(void*)GetProcAddress(m, "MP3Play");
    One close = (One)(void*)GetProcAddress(m, "MP3Close");
    One deinit = (One)(void*)GetProcAddress(m, "MP3DeInit");
    if (!init || !priority || !device || !external || !open || !play || !close || !deinit) return 2;
    int zero = 0;
    int ok = init(1) & 0xFF;
    std::printf("init %d\n", ok);
    if (!ok) return 1;
    external(1, 1, (void*)OnProgress, &zero);
    ok = device(1, toFile ? 2 : 0, toFile ? argv[4] : nullptr) & 0xFF;
    std::printf("device %d\n", ok);
    if (!ok) return 1;
    ok = open(1, argv[2]) & 0xFF;
    std::printf("open %d\n", ok);
    if (!ok) return 1;
    priority(1, 1);
    volatile unsigned char done = 0;
    DWORD start = GetTickCount();
    play(1, 0, 0, &done);
    while (!done && GetTickCount() - start < 60000) Sleep(5);
    if (!done) {
        std::printf("timeout\n");
        return 1;
    }
    std::printf("done %lu\nprogress %ld\n", (unsigned long)(GetTickCount() - start), (long)g_Progress);
    close(1);
    deinit(1);
    std::fflush(stdout);
    return 0;
}
