// Phases 2 and 3 of the install run: the installed files the project marks
// for conversion ([[files]] convert) become .wav files (music library,
// channel 1) and .bmp files (image library). Each converted file goes into
// the uninstall log before its source is deleted, so a rollback or the
// uninstaller removes it. A conversion that fails shows its message and
// stops the run.
#include <windows.h>

#include "engine/phases/install_run.h"
#include "engine/phases/later_phases.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "graphics/media_libraries.h"
#include "uninstall/uninstall_log.h"

namespace {

enum : int { kStatusLine = 20, kMsgConverting = 128, kMsgWavFailed = 129, kMsgMp3Open = 130, kMsgMp3Init = 131 };
enum : int { kClose = kMp3Close, kDeInit = kMp3DeInit, kInit = kMp3Init, kOpen = kMp3Open, kPlay = kMp3Play,
             kSetDevice = kMp3SetDevice, kSetExternal = kMp3SetExternal, kSetPriority = kMp3SetPriority,
             kStop = kMp3Stop };

// The wait for one file's completion flag: kWaitBaseMs plus one second for
// each kBytesPerSecond of MP3 data (real time at 128 kbit/s; a decoder is
// many times faster). A library that has not finished by then has failed.
const DWORD kWaitBaseMs = 30000;
const DWORD kBytesPerSecond = 16384;

typedef int32_t(__cdecl* Mp3Channel)(int32_t);
typedef int32_t(__cdecl* Mp3Two)(int32_t, int32_t);
typedef int32_t(__cdecl* Mp3Device)(int32_t, int32_t, const char*);
typedef int32_t(__cdecl* Mp3External)(int32_t, int32_t, void*, void*);
typedef int32_t(__cdecl* Mp3Open)(int32_t, const char*);
typedef int32_t(__cdecl* Mp3Play)(int32_t, int32_t, int32_t, volatile uint8_t*);
typedef int32_t(__cdecl* JpegConvert)(const char*, const char*, void*, void*);

template <typename F>
F Entry(int index) {
    return (F)g_Mp3Library.Entries[index];
}
bool Yes(int32_t answer) { return (answer & 0xFF) != 0; }  // the libraries' booleans are one byte

// The percentage of the current music file, set from the library's thread.
volatile LONG g_MusicPercent = 0;
int32_t __cdecl OnMusicPosition(int32_t percent) {
    InterlockedExchange(&g_MusicPercent, percent < 0 ? 0 : percent > 100 ? 100 : percent);
    return 1;
}

// The image-percentage callback's state: the current item and the sum done.
uint64_t g_ImageItem = 0, g_ImagesDone = 0;
int32_t __cdecl OnImagePercent(int32_t percent) {
    uint64_t v = g_ImageItem * (uint64_t)(percent < 0 ? 0 : percent > 100 ? 100 : percent) / 100 + g_ImagesDone;
    uint64_t a = g_Setup.ProgressTotalSlides;
    if (a) UpdateProgress((uint32_t)(v * 100 / a), (uint32_t)v);
    return 1;
}
int32_t __cdecl OnImageError(const char* text) {
    HWND owner = g_Setup.ActivePage ? (HWND)g_Setup.ProgressWindow : (HWND)g_Setup.Window;
    ShowError(owner, text ? text : "", "JPEG Decompression error");
    return 1;
}

// The pending window messages, dispatched (a quit is left for the message
// loop); false when there was none.
bool PumpPending() {
    MSG m;
    bool any = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        any = true;
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            PostQuitMessage((int)m.wParam);
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return any;
}

void ShowNumbered(int message, const char* fallback, void* owner) {
    ShowError((WindowHandle)owner, g_Setup.Message(message, fallback), nullptr);
}

// Control 20 of the progress page: "Converting: PATH" (not in silent mode).
void ShowConverting(const ByteString& path) {
    SetupState& s = g_Setup;
    if (s.Silent || !s.ProgressWindow) return;
    ByteString text(s.Message(kMsgConverting, "Converting:"));
    text.Append(" ");
    text.Append(path);
    SetDlgItemTextA((HWND)s.ProgressWindow, kStatusLine, text.CStr());
}

// The next "\r\n"-ended line of `list` from `at` into `line`; false at the end.
bool NextLine(const ByteString& list, uint32_t& at, ByteString& line) {
    while (at < list.Length) {
        uint32_t end = at;
        while (end < list.Length && list.Data[end] != '\r' && list.Data[end] != '\n') end++;
        line.AssignBytes(list.Data + at, end - at);
        at = end;
        while (at < list.Length && (list.Data[at] == '\r' || list.Data[at] == '\n')) at++;
        if (line.Length > 4) return true;
    }
    return false;
}

void DeleteSource(const char* path) {
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path);
}

DWORD FileSizeOf(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &a)) return 0xFFFFFFFFu;
    return a.nFileSizeHigh ? 0xFFFFFFFEu : a.nFileSizeLow;
}

// One file on channel 1: base + ".mp3" into base + ".wav". `done` is the
// music converted before it (for the overall progress). False after the
// message is shown.
bool ConvertOneSong(const ByteString& base, uint64_t& done) {
    SetupState& s = g_Setup;
    Mp3Library& l = g_Mp3Library;
    ByteString wav(base), mp3(base);
    wav.Append(".wav");
    mp3.Append(".mp3");
    if (!Yes(Entry<Mp3Device>(kSetDevice)(1, 2, wav.CStr()))) {
        ShowNumbered(kMsgWavFailed, "Couldn't create the converted sound file.", s.Window);
        return false;
    }
    if (!Yes(Entry<Mp3Open>(kOpen)(1, mp3.CStr()))) {
        ShowNumbered(kMsgMp3Open, "Couldn't open the sound file.", s.Window);
        return false;
    }
    DWORD size = FileSizeOf(mp3.CStr());
    if (size >= 0xFFFFFFFEu) size = 0;
    Entry<Mp3Two>(kSetPriority)(1, 1);
    l.Writing = wav;
    l.Done[1] = 0;
    InterlockedExchange(&g_MusicPercent, 0);
    Entry<Mp3Play>(kPlay)(1, 0, 0, &l.Done[1]);
    l.Started[1] = true;
    DWORD bound = kWaitBaseMs + size / kBytesPerSecond * 1000u;
    DWORD start = GetTickCount();
    LONG shown = -1;
    while (!l.Done[1]) {
        LONG percent = g_MusicPercent;
        if (percent != shown && s.ProgressTotalMusic) {
            shown = percent;
            uint64_t x = done + (uint64_t)size * (uint64_t)percent / 100;
            UpdateProgress((uint32_t)(x * 100 / s.ProgressTotalMusic), (uint32_t)x);
        }
        if (!PumpPending()) Sleep(5);
        if (!l.Module) return false;  // a confirmed cancel stopped the library (and logged the file)
        if (GetTickCount() - start > bound) break;
    }
    // The file was begun: the log names it whatever follows, so a rollback
    // or the uninstaller removes a partial one.
    AddLogEntry(s.Uninstall.fileList, wav.CStr());
    if (!l.Done[1]) {
        if (g_RunLog.File) RunLogLineSlow("music", "conversion did not finish in time:", mp3.CStr(), nullptr);
        if (l.Entries[kStop]) Entry<Mp3Channel>(kStop)(1);
        Entry<Mp3Channel>(kClose)(1);
        ShowNumbered(kMsgWavFailed, "Couldn't create the converted sound file.", s.Window);
        return false;
    }
    Entry<Mp3Channel>(kClose)(1);
    l.Writing.Clear();
    if (GetFileAttributesA(wav.CStr()) == INVALID_FILE_ATTRIBUTES) {  // the library gave up on it
        ShowNumbered(kMsgWavFailed, "Couldn't create the converted sound file.", s.Window);
        return false;
    }
    DeleteSource(mp3.CStr());
    done += size;
    return true;
}

}  // namespace

bool ConvertMusicFiles() {
    SetupState& s = g_Setup;
    Mp3Library& l = g_Mp3Library;
    if (s.MusicList.Length == 0) return true;
    if (!l.Module) {  // a package that converts music carries the library (the builder sees to it)
        ShowNumbered(kMsgMp3Init, "Couldn't start the sound converter.", s.ProgressWindow);
        return false;
    }
    if (!Yes(Entry<Mp3Channel>(kInit)(1))) {
        ShowNumbered(kMsgMp3Init, "Couldn't start the sound converter.", s.ProgressWindow);
        return false;
    }
    static int32_t zero = 0;
    Entry<Mp3External>(kSetExternal)(1, 1, (void*)OnMusicPosition, &zero);
    uint32_t at = 0;
    uint64_t done = 0;
    ByteString line;
    bool ok = true;
    while (ok && NextLine(s.MusicList, at, line)) {
        ShowConverting(line);
        ByteString base = ByteString::FromBytes(line.Data, line.Length - 4);
        ok = ConvertOneSong(base, done);
    }
    if (!l.Module) return false;
    Entry<Mp3Channel>(kDeInit)(1);
    l.Started[1] = false;
    return ok;
}

bool ConvertSlideshowImages() {
    SetupState& s = g_Setup;
    if (s.SlideshowList.Length == 0) return true;
    JpegConvert convert = (JpegConvert)g_JpegLibrary.JPGToBMPEx;
    g_ImageItem = g_ImagesDone = 0;
    uint32_t at = 0;
    ByteString line;
    while (NextLine(s.SlideshowList, at, line)) {
        DWORD size = FileSizeOf(line.CStr());
        if (size == 0xFFFFFFFFu) return false;
        g_ImageItem = size;
        ByteString bitmap = ByteString::FromBytes(line.Data, line.Length - 3);
        bitmap.Append("BMP");
        ShowConverting(line);
        if (!convert) {
            OnImageError("no image library to convert the picture");
            return false;
        }
        if (convert(line.CStr(), bitmap.CStr(), (void*)OnImagePercent, (void*)OnImageError) < 1) return false;
        AddLogEntry(s.Uninstall.fileList, bitmap.CStr());
        DeleteSource(line.CStr());
        g_ImagesDone += size;
    }
    return true;
}
