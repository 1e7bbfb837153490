// The music library's channels outside the conversion loop: the
// background music (channel 0) started at start-up, the conversion
// (channel 1) held while the exit question is shown, everything stopped
// when the user confirms the cancel, and the channels ended at shutdown.
// All calls do nothing when no music library is loaded.
#pragma once

// Start-up, not silent, with header word 116 non-zero: "MP3Init" (0); when
// it answers true the channel is marked started, "MP3SetPriority" (0, 1),
// "MP3SetDevice" (0, 0, 0); when that answers true "MP3Open" (0, music
// path); when that answers true "MP3Play" (0, 0, 0, flag 0). The music is
// not waited for. Returns whether it plays.
bool StartBackgroundMusic();

// Around the exit question: a started conversion channel is suspended
// before it and resumed after a "no".
void HoldConversionForQuestion();
void ResumeConversionAfterQuestion();

// The user confirmed the cancel: the conversion channel resumed, 10 ms,
// then, when any channel was started, "MP3Stop" on each started channel,
// 500 ms, the WAV file being written recorded in the uninstall log (the
// rollback removes the partial file), "MP3Close" and "MP3DeInit" on each,
// the library unloaded and both started flags cleared.
void StopMediaAfterCancel();

// Shutdown: "MP3DeInit" on each started channel (before the library is
// unloaded by the resource clean-up).
void EndMusicChannels();
