// The music library's channels outside the conversion loop (see
// media_control.h).
#include "engine/phases/media_control.h"

#include <windows.h>

#include "format/package_layout.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "graphics/media_libraries.h"
#include "uninstall/uninstall_log.h"

namespace {

typedef int32_t(__cdecl* Mp3Channel)(int32_t);
typedef int32_t(__cdecl* Mp3Two)(int32_t, int32_t);
typedef int32_t(__cdecl* Mp3Device)(int32_t, int32_t, const char*);
typedef int32_t(__cdecl* Mp3Open)(int32_t, const char*);
typedef int32_t(__cdecl* Mp3Play)(int32_t, int32_t, int32_t, volatile uint8_t*);

template <typename F>
F Entry(int index) {
    return (F)g_Mp3Library.Entries[index];
}
// Bits above the low byte are ignored: an answer of 0x100 counts as false, 0x101 as true.
bool Yes(int32_t answer) { return (answer & 0xFF) != 0; }  // the library's booleans are one byte

// Calls entry `index` on channel `channel` when the library has it.
void OnChannel(int index, int32_t channel) {
    // An entry the library lacks is skipped silently, so callers cannot tell whether the call was
    // made.
    if (g_Mp3Library.Module && g_Mp3Library.Entries[index]) Entry<Mp3Channel>(index)(channel);
}

}  // namespace

bool StartBackgroundMusic() {
    SetupState& s = g_Setup;
    Mp3Library& l = g_Mp3Library;
    // Module is tested here because Entry calls through the table with no check of its own.
    if (s.Silent || !l.Module || s.PackageHeader.ReadU32BE(layout::hdr::kMusicPresent) == 0) return false;
    if (s.Res.MusicPath.Length == 0) return false;
    if (!Yes(Entry<Mp3Channel>(kMp3Init)(0))) {
        RunLogLine("music", "no background music: the library cannot start (no MP3 codec?)");
        return false;
    }
    // Set as soon as the init succeeds, before the steps that can still fail: a channel without
    // sound output or a readable file still gets its "MP3DeInit" at cancel or shutdown.
    l.Started[0] = true;
    Entry<Mp3Two>(kMp3SetPriority)(0, 1);
    if (!Yes(Entry<Mp3Device>(kMp3SetDevice)(0, 0, nullptr))) {
        RunLogLine("music", "no background music: no sound output");
        return false;
    }
    if (!Yes(Entry<Mp3Open>(kMp3Open)(0, s.Res.MusicPath.CStr()))) {
        RunLogLine("music", "no background music: the music file cannot be read");
        return false;
    }
    // Cleared before the play call, which hands the library this flag's address. The flag lives in
    // the global library record, so the address stays valid after this function returns.
    l.Done[0] = 0;
    Entry<Mp3Play>(kMp3Play)(0, 0, 0, &l.Done[0]);
    RunLogLine("music", "background music playing");
    return true;
}

void HoldConversionForQuestion() {
    if (g_Mp3Library.Started[1]) OnChannel(kMp3Suspend, 1);
}

void ResumeConversionAfterQuestion() {
    if (g_Mp3Library.Started[1]) OnChannel(kMp3Resume, 1);
}

void StopMediaAfterCancel() {
    SetupState& s = g_Setup;
    Mp3Library& l = g_Mp3Library;
    if (!l.Module) return;
    // The exit question may have left this channel suspended through HoldConversionForQuestion, so
    // it runs again before it is stopped.
    if (l.Started[1]) {
        OnChannel(kMp3Resume, 1);
        Sleep(10);
    }
    if (!l.Started[0] && !l.Started[1]) return;
    for (int32_t c = 0; c < 2; c++)
        if (l.Started[c]) OnChannel(kMp3Stop, c);
    Sleep(500);
    // ConvertOneSong sets Writing before it starts playing and clears it once the conversion
    // finished, so a path still here names a partial file.
    if (l.Writing.Length) {
        RunLogLine("music", "cancelled while converting:", l.Writing.CStr());
        AddLogEntry(s.Uninstall.fileList, l.Writing.CStr());
        l.Writing.Clear();
    }
    for (int32_t c = 0; c < 2; c++) {
        if (!l.Started[c]) continue;
        OnChannel(kMp3Close, c);
        OnChannel(kMp3DeInit, c);
    }
    // ConvertOneSong may be waiting further up the call stack, since its loop dispatches messages.
    // It tests Module after each dispatch and gives up when the library is gone.
    UnloadMp3Library();
    l.Started[0] = l.Started[1] = false;
}

void EndMusicChannels() {
    Mp3Library& l = g_Mp3Library;
    if (!l.Module) return;
    for (int32_t c = 0; c < 2; c++)
        if (l.Started[c]) OnChannel(kMp3DeInit, c);
    l.Started[0] = l.Started[1] = false;
}
