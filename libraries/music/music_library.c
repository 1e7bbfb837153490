/* The music library a package carries: plays an MP3 file to the sound output
 * or writes it decoded into a WAV file, on a thread of its own. Decoding is
 * the system's audio codec manager (msacm32: MPEG layer 3 to PCM), output is
 * waveOut (winmm); both are loaded at run time from the system folder by
 * their full path. Where the system has no MP3 codec, "MP3Init" answers
 * false and there is simply no music. The library shows no window or box.
 *
 * Entry points (C calling convention; booleans are returned in the low byte):
 *   MP3Init(channel)                          true when the channel is ready
 *   MP3SetPriority(channel, priority)         1: above normal while playing
 *   MP3SetDevice(channel, device, path)       0: sound output (false with no
 *                                             device), 2: WAV file at path
 *   MP3SetExternalValues(channel, 1, progress, word*)  progress(percent) is
 *                                             called on the library's thread
 *   MP3Open(channel, path)                    true when it holds an MP3 frame
 *   MP3Play(channel, 0, 0, flag*)             starts; *flag = 1 when it ends
 *                                             (also after a failure: the WAV
 *                                             file is then deleted)
 *   MP3Pause/MP3Suspend, MP3Resume, MP3Stop, MP3Close, MP3DeInit(channel)
 *   MP3GetCurrentPos, MP3GetLength(channel)   milliseconds
 *   MP3GetMPEG_Args(channel)                  the sample rate of the file
 *   MP3GetPlayer, MP3GetPlayerMode(channel)   1 while playing, 2 suspended
 * Channels 0 to kChannels - 1; any other channel answers false. */
#include <windows.h>
#include <mmreg.h>
#include <mmsystem.h>
#include <msacm.h>
#include <string.h>

#define kChannels 4
#define kMaxMp3Bytes (256u * 1024u * 1024u)
#define kChunk 16384u  /* MP3 bytes given to the codec at a time */
#define kWaveBuffers 4

typedef MMRESULT(WINAPI* AcmFormatSuggestFn)(HACMDRIVER, LPWAVEFORMATEX, LPWAVEFORMATEX, DWORD, DWORD);
typedef MMRESULT(WINAPI* AcmStreamOpenFn)(LPHACMSTREAM, HACMDRIVER, LPWAVEFORMATEX, LPWAVEFORMATEX, LPWAVEFILTER,
                                          DWORD_PTR, DWORD_PTR, DWORD);
typedef MMRESULT(WINAPI* AcmStreamSizeFn)(HACMSTREAM, DWORD, LPDWORD, DWORD);
typedef MMRESULT(WINAPI* AcmStreamHeaderFn)(HACMSTREAM, LPACMSTREAMHEADER, DWORD);
typedef MMRESULT(WINAPI* AcmStreamCloseFn)(HACMSTREAM, DWORD);
typedef UINT(WINAPI* WaveOutGetNumDevsFn)(void);
typedef MMRESULT(WINAPI* WaveOutOpenFn)(LPHWAVEOUT, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD);
typedef MMRESULT(WINAPI* WaveOutHeaderFn)(HWAVEOUT, LPWAVEHDR, UINT);
typedef MMRESULT(WINAPI* WaveOutHandleFn)(HWAVEOUT);
typedef MMRESULT(WINAPI* WaveOutGetPositionFn)(HWAVEOUT, LPMMTIME, UINT);

/* The system functions, loaded once by MP3Init. */
static struct {
    HMODULE Acm, Wave;
    AcmFormatSuggestFn FormatSuggest;
    AcmStreamOpenFn StreamOpen;
    AcmStreamSizeFn StreamSize;
    AcmStreamHeaderFn StreamPrepare, StreamConvert, StreamUnprepare;
    AcmStreamCloseFn StreamClose;
    WaveOutGetNumDevsFn GetNumDevs;
    WaveOutOpenFn Open;
    WaveOutHeaderFn Prepare, Write, Unprepare;
    WaveOutHandleFn Reset, Close, Pause, Restart;
    WaveOutGetPositionFn GetPosition;
} g_Sys;

/* An MP3 file's first frame, as the codec needs to be told it. */
struct Mp3Format {
    DWORD SampleRate;
    WORD Channels;
    DWORD Bitrate;      /* bits a second */
    DWORD FrameSamples; /* 1152 or 576 */
};

struct Channel {
    int Ready;
    int Device;                  /* 0 sound output, 2 WAV file */
    char WavPath[MAX_PATH];
    int(__cdecl* Progress)(int percent);
    int Priority;
    unsigned char* Data;         /* the whole MP3 file */
    DWORD Size, Start;           /* audio from Start (after an ID3v2 tag) */
    struct Mp3Format Format;
    HANDLE Thread;
    HANDLE Running;              /* manual-reset event: set unless suspended */
    volatile LONG StopAsked;
    volatile LONG Mode;          /* 0 idle, 1 playing, 2 suspended */
    volatile LONG PositionMs;
    HWAVEOUT Out;
    volatile unsigned char* Done;
};

static struct Channel g_Channels[kChannels];

static struct Channel* channel_at(int channel) {
    if (channel < 0 || channel >= kChannels) return NULL;
    return &g_Channels[channel];
}

/* Load NAME from the system folder by its full path; NULL when missing. */
static HMODULE load_system_dll(const char* name) {
    char path[MAX_PATH + 32];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return NULL;
    lstrcatA(path, "\\");
    lstrcatA(path, name);
    return LoadLibraryA(path);
}

#define LOOKUP(module, field, type, name) (g_Sys.field = (type)(void*)GetProcAddress(g_Sys.module, name)) != NULL

static int load_system(void) {
    if (g_Sys.Acm && g_Sys.Wave) return 1;
    if (!g_Sys.Acm) g_Sys.Acm = load_system_dll("msacm32.dll");
    if (!g_Sys.Wave) g_Sys.Wave = load_system_dll("winmm.dll");
    if (!g_Sys.Acm || !g_Sys.Wave) return 0;
    return LOOKUP(Acm, FormatSuggest, AcmFormatSuggestFn, "acmFormatSuggest") &&
           LOOKUP(Acm, StreamOpen, AcmStreamOpenFn, "acmStreamOpen") &&
           LOOKUP(Acm, StreamSize, AcmStreamSizeFn, "acmStreamSize") &&
           LOOKUP(Acm, StreamPrepare, AcmStreamHeaderFn, "acmStreamPrepareHeader") &&
           LOOKUP(Acm, StreamConvert, AcmStreamHeaderFn, "acmStreamConvert") &&
           LOOKUP(Acm, StreamUnprepare, AcmStreamHeaderFn, "acmStreamUnprepareHeader") &&
           LOOKUP(Acm, StreamClose, AcmStreamCloseFn, "acmStreamClose") &&
           LOOKUP(Wave, GetNumDevs, WaveOutGetNumDevsFn, "waveOutGetNumDevs") &&
           LOOKUP(Wave, Open, WaveOutOpenFn, "waveOutOpen") &&
           LOOKUP(Wave, Prepare, WaveOutHeaderFn, "waveOutPrepareHeader") &&
           LOOKUP(Wave, Write, WaveOutHeaderFn, "waveOutWrite") &&
           LOOKUP(Wave, Unprepare, WaveOutHeaderFn, "waveOutUnprepareHeader") &&
           LOOKUP(Wave, Reset, WaveOutHandleFn, "waveOutReset") &&
           LOOKUP(Wave, Close, WaveOutHandleFn, "waveOutClose") &&
           LOOKUP(Wave, Pause, WaveOutHandleFn, "waveOutPause") &&
           LOOKUP(Wave, Restart, WaveOutHandleFn, "waveOutRestart") &&
           LOOKUP(Wave, GetPosition, WaveOutGetPositionFn, "waveOutGetPosition");
}

/* The codec's description of format f (MPEG layer 3, constant frame size). */
static void mp3_wave_format(const struct Mp3Format* f, MPEGLAYER3WAVEFORMAT* w) {
    memset(w, 0, sizeof(*w));
    w->wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    w->wfx.nChannels = f->Channels;
    w->wfx.nSamplesPerSec = f->SampleRate;
    w->wfx.nAvgBytesPerSec = f->Bitrate / 8;
    w->wfx.nBlockAlign = 1;
    w->wfx.wBitsPerSample = 0;
    w->wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    w->wID = MPEGLAYER3_ID_MPEG;
    w->fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    w->nBlockSize = (WORD)(f->FrameSamples / 8 * f->Bitrate / f->SampleRate);
    w->nFramesPerBlock = 1;
    w->nCodecDelay = 0;
}

/* Parse the 4-byte MPEG audio frame header at p: 1 and f filled when it is a
 * valid layer III header, else 0. */
static int read_frame_header(const unsigned char* p, struct Mp3Format* f) {
    static const WORD kBitrate[2][16] = {
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},     /* MPEG 2 and 2.5 */
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, /* MPEG 1 */
    };
    static const DWORD kRate[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    unsigned version, layer, bitrateIndex, rateIndex;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    version = (p[1] >> 3) & 3; /* 0: 2.5, 1: reserved, 2: 2, 3: 1 */
    layer = (p[1] >> 1) & 3;   /* 1: layer III */
    bitrateIndex = p[2] >> 4;
    rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    f->Bitrate = kBitrate[version == 3][bitrateIndex] * 1000u;
    f->SampleRate = kRate[version][rateIndex];
    f->Channels = ((p[3] >> 6) == 3) ? 1 : 2;
    f->FrameSamples = version == 3 ? 1152 : 576;
    return 1;
}

/* ---- the worker ---------------------------------------------------------- */

static int write_all(HANDLE file, const void* data, DWORD n) {
    DWORD wrote = 0;
    return WriteFile(file, data, n, &wrote, NULL) && wrote == n;
}

static void put32(unsigned char* p, DWORD v) {
    p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); p[2] = (unsigned char)(v >> 16); p[3] = (unsigned char)(v >> 24);
}

/* The 44-byte header of a PCM WAV file with dataBytes of samples. */
static void wav_header(unsigned char* h, const WAVEFORMATEX* pcm, DWORD dataBytes) {
    memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    h[20] = 1; h[21] = 0;
    h[22] = (unsigned char)pcm->nChannels; h[23] = 0;
    put32(h + 24, pcm->nSamplesPerSec);
    put32(h + 28, pcm->nAvgBytesPerSec);
    h[32] = (unsigned char)pcm->nBlockAlign; h[33] = 0;
    h[34] = (unsigned char)pcm->wBitsPerSample; h[35] = 0;
    memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

/* Output state of one run of the worker. */
struct Sink {
    HANDLE File;
    DWORD Bytes;
    WAVEHDR Headers[kWaveBuffers];
    char* Buffers[kWaveBuffers];
    DWORD BufferSize;
    HANDLE Free; /* auto-reset event: a wave buffer came back */
    int Next;
};

/* Hand n PCM bytes to the sink; 0 on a failure or a stop. */
static int sink_put(struct Channel* c, struct Sink* s, const unsigned char* pcm, DWORD n) {
    if (c->Device == 2) {
        if (!write_all(s->File, pcm, n)) return 0;
        s->Bytes += n;
        return 1;
    }
    while (n > 0) {
        WAVEHDR* h = &s->Headers[s->Next];
        DWORD take = n < s->BufferSize ? n : s->BufferSize;
        while (h->dwFlags & WHDR_INQUEUE) {
            if (c->StopAsked) return 0;
            WaitForSingleObject(s->Free, 50);
        }
        memcpy(s->Buffers[s->Next], pcm, take);
        h->dwBufferLength = take;
        if (g_Sys.Write(c->Out, h, sizeof(*h)) != MMSYSERR_NOERROR) return 0;
        s->Bytes += take;
        s->Next = (s->Next + 1) % kWaveBuffers;
        pcm += take;
        n -= take;
    }
    return 1;
}

/* Wait while the channel is suspended; the milliseconds waited. */
static DWORD wait_running(struct Channel* c) {
    DWORD from;
    if (WaitForSingleObject(c->Running, 0) == WAIT_OBJECT_0) return 0;
    from = GetTickCount();
    WaitForSingleObject(c->Running, INFINITE);
    return GetTickCount() - from;
}

/* Decode the channel's MP3 data through the codec into its sink. 1 when the
 * whole file went out, 0 on a failure or a stop. */
static int decode(struct Channel* c) {
    MPEGLAYER3WAVEFORMAT mp3;
    WAVEFORMATEX pcm;
    HACMSTREAM stream = NULL;
    ACMSTREAMHEADER ash;
    struct Sink sink;
    unsigned char* src = NULL;
    unsigned char* dst = NULL;
    DWORD dstSize = 0, at = c->Start, pending = 0, total = c->Size - c->Start;
    int ok = 0, i, last = -1;
    DWORD started = GetTickCount(), paused = 0;
    memset(&sink, 0, sizeof(sink));
    sink.File = INVALID_HANDLE_VALUE;
    mp3_wave_format(&c->Format, &mp3);
    memset(&pcm, 0, sizeof(pcm));
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    if (g_Sys.FormatSuggest(NULL, &mp3.wfx, &pcm, sizeof(pcm), ACM_FORMATSUGGESTF_WFORMATTAG) != 0) return 0;
    if (g_Sys.StreamOpen(&stream, NULL, &mp3.wfx, &pcm, NULL, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) return 0;
    if (g_Sys.StreamSize(stream, kChunk, &dstSize, ACM_STREAMSIZEF_SOURCE) != 0 || dstSize == 0) goto done;
    src = (unsigned char*)HeapAlloc(GetProcessHeap(), 0, kChunk);
    dst = (unsigned char*)HeapAlloc(GetProcessHeap(), 0, dstSize);
    if (!src || !dst) goto done;
    if (c->Device == 2) {
        unsigned char header[44];
        sink.File = CreateFileA(c->WavPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (sink.File == INVALID_HANDLE_VALUE) goto done;
        wav_header(header, &pcm, 0);
        if (!write_all(sink.File, header, 44)) goto done;
    } else {
        sink.Free = CreateEventA(NULL, FALSE, FALSE, NULL);
        if (!sink.Free) goto done;
        if (g_Sys.Open(&c->Out, WAVE_MAPPER, &pcm, (DWORD_PTR)sink.Free, 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            c->Out = NULL;
            goto done;
        }
        sink.BufferSize = dstSize;
        for (i = 0; i < kWaveBuffers; i++) {
            sink.Buffers[i] = (char*)HeapAlloc(GetProcessHeap(), 0, dstSize);
            if (!sink.Buffers[i]) goto done;
            sink.Headers[i].lpData = sink.Buffers[i];
            sink.Headers[i].dwBufferLength = dstSize;
            if (g_Sys.Prepare(c->Out, &sink.Headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) goto done;
        }
    }
    for (;;) {
        DWORD take = c->Size - at;
        DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN;
        int end;
        paused += wait_running(c); /* suspended until resumed */
        if (c->StopAsked) goto done;
        if (take > kChunk - pending) take = kChunk - pending;
        memcpy(src + pending, c->Data + at, take);
        at += take;
        pending += take;
        end = at >= c->Size;
        if (end) flags = ACM_STREAMCONVERTF_END;
        memset(&ash, 0, sizeof(ash));
        ash.cbStruct = sizeof(ash);
        ash.pbSrc = src;
        ash.cbSrcLength = pending;
        ash.pbDst = dst;
        ash.cbDstLength = dstSize;
        if (g_Sys.StreamPrepare(stream, &ash, 0) != 0) goto done;
        if (g_Sys.StreamConvert(stream, &ash, flags) != 0) {
            g_Sys.StreamUnprepare(stream, &ash, 0);
            goto done;
        }
        g_Sys.StreamUnprepare(stream, &ash, 0);
        if (ash.cbSrcLengthUsed > pending) goto done; /* a codec that claims more than it was given */
        pending -= ash.cbSrcLengthUsed;
        memmove(src, src + ash.cbSrcLengthUsed, pending);
        if (ash.cbDstLengthUsed && !sink_put(c, &sink, dst, ash.cbDstLengthUsed)) goto done;
        c->PositionMs = (LONG)((unsigned long long)(at - c->Start) * 8000u / (c->Format.Bitrate ? c->Format.Bitrate : 1));
        if (c->Progress && total) {
            int percent = (int)((unsigned long long)(at - c->Start) * 100u / total);
            if (percent != last) c->Progress(last = percent);
        }
        if (end && ash.cbDstLengthUsed == 0) break;
        if (!end && ash.cbSrcLengthUsed == 0 && ash.cbDstLengthUsed == 0 && pending == kChunk) goto done; /* stuck */
    }
    if (c->Device == 0) {
        /* Let the queued sound play out: the buffers come back when the
         * device has taken them, the position tells what was heard, and the
         * sound's own length must have passed (a device that takes data
         * faster than it plays, as a null device does, would end the music
         * early). A position that stops moving ends the wait (a second). */
        MMTIME t;
        DWORD last = 0, still = 0;
        DWORD lengthMs = (DWORD)((unsigned long long)sink.Bytes * 1000u / (pcm.nAvgBytesPerSec ? pcm.nAvgBytesPerSec : 1));
        for (i = 0; i < kWaveBuffers; i++)
            while (sink.Headers[i].dwFlags & WHDR_INQUEUE) {
                if (c->StopAsked) goto done;
                WaitForSingleObject(sink.Free, 50);
            }
        for (;;) {
            paused += wait_running(c);
            if (c->StopAsked) goto done;
            memset(&t, 0, sizeof(t));
            t.wType = TIME_BYTES;
            if (g_Sys.GetPosition(c->Out, &t, sizeof(t)) != MMSYSERR_NOERROR || t.wType != TIME_BYTES) break;
            if (t.u.cb >= sink.Bytes && GetTickCount() - started - paused >= lengthMs) break;
            if (t.u.cb < sink.Bytes && t.u.cb == last && ++still > 100) break;
            if (t.u.cb != last) still = 0;
            last = t.u.cb;
            Sleep(10);
        }
    } else {
        unsigned char header[44];
        wav_header(header, &pcm, sink.Bytes);
        if (SetFilePointer(sink.File, 0, NULL, FILE_BEGIN) != 0 || !write_all(sink.File, header, 44)) goto done;
    }
    ok = 1;
done:
    if (c->Out) {
        g_Sys.Reset(c->Out);
        for (i = 0; i < kWaveBuffers; i++)
            if (sink.Headers[i].dwFlags & WHDR_PREPARED) g_Sys.Unprepare(c->Out, &sink.Headers[i], sizeof(WAVEHDR));
        g_Sys.Close(c->Out);
        c->Out = NULL;
    }
    for (i = 0; i < kWaveBuffers; i++)
        if (sink.Buffers[i]) HeapFree(GetProcessHeap(), 0, sink.Buffers[i]);
    if (sink.Free) CloseHandle(sink.Free);
    if (sink.File != INVALID_HANDLE_VALUE) {
        CloseHandle(sink.File);
        if (!ok) DeleteFileA(c->WavPath);
    }
    if (src) HeapFree(GetProcessHeap(), 0, src);
    if (dst) HeapFree(GetProcessHeap(), 0, dst);
    g_Sys.StreamClose(stream, 0);
    return ok;
}

static DWORD WINAPI play_thread(void* arg) {
    struct Channel* c = (struct Channel*)arg;
    decode(c);
    c->Mode = 0;
    if (c->Done) *c->Done = 1;
    return 0;
}

/* Stop the channel's worker, if any, and wait for it. */
static void stop_channel(struct Channel* c) {
    if (!c->Thread) return;
    InterlockedExchange(&c->StopAsked, 1);
    if (c->Running) SetEvent(c->Running);
    WaitForSingleObject(c->Thread, INFINITE);
    CloseHandle(c->Thread);
    c->Thread = NULL;
    c->Mode = 0;
}

static void close_channel(struct Channel* c) {
    stop_channel(c);
    if (c->Data) HeapFree(GetProcessHeap(), 0, c->Data);
    c->Data = NULL;
    c->Size = c->Start = 0;
}

/* ---- entry points ---------------------------------------------------------- */

#define EXPORT __declspec(dllexport) int __cdecl

EXPORT MP3Init(int channel) {
    struct Channel* c = channel_at(channel);
    MPEGLAYER3WAVEFORMAT mp3;
    WAVEFORMATEX pcm;
    struct Mp3Format probe = {44100, 2, 128000, 1152};
    if (!c || !load_system()) return 0;
    /* Is there a codec for MPEG layer 3? Ask it for a PCM format. */
    mp3_wave_format(&probe, &mp3);
    memset(&pcm, 0, sizeof(pcm));
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    if (g_Sys.FormatSuggest(NULL, &mp3.wfx, &pcm, sizeof(pcm), ACM_FORMATSUGGESTF_WFORMATTAG) != 0) return 0;
    if (!c->Running) c->Running = CreateEventA(NULL, TRUE, TRUE, NULL);
    if (!c->Running) return 0;
    c->Ready = 1;
    return 1;
}

EXPORT MP3SetPriority(int channel, int priority) {
    struct Channel* c = channel_at(channel);
    if (!c) return 0;
    c->Priority = priority;
    return 1;
}

EXPORT MP3SetDevice(int channel, int device, const char* path) {
    struct Channel* c = channel_at(channel);
    if (!c || !c->Ready) return 0;
    if (device == 0) {
        if (g_Sys.GetNumDevs() == 0) return 0; /* no sound output: no music */
        c->Device = 0;
        return 1;
    }
    if (device == 2) {
        if (!path || lstrlenA(path) >= MAX_PATH) return 0;
        lstrcpyA(c->WavPath, path);
        c->Device = 2;
        return 1;
    }
    return 0;
}

EXPORT MP3SetExternalValues(int channel, int what, void* progress, void* word) {
    struct Channel* c = channel_at(channel);
    if (!c) return 0;
    c->Progress = (int(__cdecl*)(int))progress;
    return 1;
}

EXPORT MP3Open(int channel, const char* path) {
    struct Channel* c = channel_at(channel);
    HANDLE file;
    DWORD size, got = 0, at = 0;
    if (!c || !c->Ready || !path) return 0;
    close_channel(c);
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    size = GetFileSize(file, NULL);
    if (size == INVALID_FILE_SIZE || size < 4 || size > kMaxMp3Bytes) {
        CloseHandle(file);
        return 0;
    }
    c->Data = (unsigned char*)HeapAlloc(GetProcessHeap(), 0, size);
    if (!c->Data || !ReadFile(file, c->Data, size, &got, NULL) || got != size) {
        CloseHandle(file);
        close_channel(c);
        return 0;
    }
    CloseHandle(file);
    c->Size = size;
    /* An ID3v2 tag: "ID3", version, flags, a 28-bit size in four 7-bit bytes. */
    if (size >= 10 && memcmp(c->Data, "ID3", 3) == 0) {
        DWORD tag = 10 + ((DWORD)(c->Data[6] & 0x7F) << 21 | (DWORD)(c->Data[7] & 0x7F) << 14 |
                          (DWORD)(c->Data[8] & 0x7F) << 7 | (DWORD)(c->Data[9] & 0x7F));
        if (tag < size) at = tag;
    }
    for (; at + 4 <= size; at++)
        if (read_frame_header(c->Data + at, &c->Format)) break;
    if (at + 4 > size) {
        close_channel(c);
        return 0;
    }
    c->Start = at;
    return 1;
}

EXPORT MP3Play(int channel, int from, int to, volatile unsigned char* done) {
    struct Channel* c = channel_at(channel);
    DWORD id;
    if (!c || !c->Data) return 0;
    stop_channel(c);
    c->StopAsked = 0;
    c->PositionMs = 0;
    c->Done = done;
    if (done) *done = 0;
    SetEvent(c->Running);
    c->Mode = 1;
    c->Thread = CreateThread(NULL, 0, play_thread, c, 0, &id);
    if (!c->Thread) {
        c->Mode = 0;
        if (done) *done = 1;
        return 0;
    }
    if (c->Priority == 1) SetThreadPriority(c->Thread, THREAD_PRIORITY_ABOVE_NORMAL);
    return 1;
}

EXPORT MP3Suspend(int channel) {
    struct Channel* c = channel_at(channel);
    if (!c || !c->Thread || c->Mode != 1) return 0;
    ResetEvent(c->Running);
    if (c->Out) g_Sys.Pause(c->Out);
    c->Mode = 2;
    return 1;
}

EXPORT MP3Pause(int channel) { return MP3Suspend(channel); }

EXPORT MP3Resume(int channel) {
    struct Channel* c = channel_at(channel);
    if (!c || !c->Thread || c->Mode != 2) return 0;
    if (c->Out) g_Sys.Restart(c->Out);
    c->Mode = 1;
    SetEvent(c->Running);
    return 1;
}

EXPORT MP3Stop(int channel) {
    struct Channel* c = channel_at(channel);
    if (!c) return 0;
    stop_channel(c);
    return 1;
}

EXPORT MP3Close(int channel) {
    struct Channel* c = channel_at(channel);
    if (!c) return 0;
    close_channel(c);
    return 1;
}

EXPORT MP3DeInit(int channel) {
    struct Channel* c = channel_at(channel);
    if (!c) return 0;
    close_channel(c);
    c->Ready = 0;
    return 1;
}

EXPORT MP3GetCurrentPos(int channel) {
    struct Channel* c = channel_at(channel);
    return c ? (int)c->PositionMs : 0;
}

EXPORT MP3GetLength(int channel) {
    struct Channel* c = channel_at(channel);
    if (!c || !c->Data || !c->Format.Bitrate) return 0;
    return (int)((unsigned long long)(c->Size - c->Start) * 8000u / c->Format.Bitrate);
}

EXPORT MP3GetMPEG_Args(int channel) {
    struct Channel* c = channel_at(channel);
    return c && c->Data ? (int)c->Format.SampleRate : 0;
}

EXPORT MP3GetPlayer(int channel) {
    struct Channel* c = channel_at(channel);
    return c ? (int)c->Mode : 0;
}

EXPORT MP3GetPlayerMode(int channel) { return MP3GetPlayer(channel); }
