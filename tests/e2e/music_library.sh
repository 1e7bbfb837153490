#!/usr/bin/env bash
# The shipped music library (build/win/libraries/zelvan-music.dll) under Wine,
# driven on channel 1 by tests/win/tools/mp3_play.exe: an MP3 tone made here
# with lame converts (device 2) into a PCM WAV file whose length is the MP3's
# frames within one frame and whose zero crossings are the tone's; played on
# an ALSA null device (device 0) the completion flag comes after about the
# tone's length; with no sound device "MP3SetDevice" answers false (the
# library has no way to show a box: it imports no user32). The library loads
# its system DLLs by full path and imports only what XP exports.
source "$(dirname "$0")/../lib/e2e.sh"
DLL="$ZELVAN_BUILD/win/libraries/zelvan-music.dll"
TOOL="$ZELVAN_BUILD/win/tools/mp3_play.exe"
PY=/usr/bin/python3
[ -f "$DLL" ] || fail "zelvan-music.dll not built"
[ -f "$TOOL" ] || fail "mp3_play.exe not built"
command -v lame >/dev/null || fail "lame is not installed (scripts/setup.sh)"
bash "$ZELVAN_ROOT/tests/e2e/xp_imports.sh" "$DLL" >/dev/null || fail "the music library imports beyond XP"
dlls=$(i686-w64-mingw32-objdump -p "$DLL" | awk '/DLL Name:/ { print tolower($3) }' | sort | tr '\n' ' ')
expect_eq "$dlls" "kernel32.dll msvcrt.dll " "imports only kernel32 and msvcrt (codec and sound loaded at run time)"
strings "$DLL" | grep -qx 'msacm32.dll' || fail "msacm32.dll name not found"
wine_fresh_prefix "$TEST_NAME"

# 1.5 s of a 441 Hz sine, mono 44.1 kHz, as constant-rate MP3 without a tag frame.
"$PY" - "$SCRATCH/tone.wav" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b"".join(struct.pack("<h", int(20000 * math.sin(2 * math.pi * 441 * i / 44100))) for i in range(66150)))
PY
lame --quiet -t -b 128 "$SCRATCH/tone.wav" "$SCRATCH/tone.mp3"

run_tool() {  # out-name args...
  local out=$1; shift
  wine_run 90 "$TOOL" "$(wine_path "$DLL")" "$(wine_path "$SCRATCH/tone.mp3")" "$@" > "$SCRATCH/$out.raw" 2>&1
  tr -d '\r' < "$SCRATCH/$out.raw" > "$SCRATCH/$out.txt"
}

run_tool convert wav "$(wine_path "$SCRATCH/out.wav")"
expect_eq "$WINE_RC" 0 "conversion ran to the completion flag: $(tr '\n' ' ' < "$SCRATCH/convert.txt")"
[ "$(grep '^progress' "$SCRATCH/convert.txt" | cut -d' ' -f2)" -ge 1 ] || fail "no progress reported"
"$PY" - "$SCRATCH/tone.mp3" "$SCRATCH/out.wav" <<'PY' || fail "WAV check"
import struct, sys
mp3 = open(sys.argv[1], "rb").read()
frames, at = 0, 0
while at + 4 <= len(mp3):  # MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 or 418 bytes a frame
    assert mp3[at] == 0xFF and mp3[at + 1] & 0xE0 == 0xE0, f"frame sync at {at}"
    at += 144 * 128000 // 44100 + ((mp3[at + 2] >> 1) & 1)
    frames += 1
w = open(sys.argv[2], "rb").read()
assert w[0:4] == b"RIFF" and w[8:16] == b"WAVEfmt ", "RIFF/WAVE header"
assert struct.unpack_from("<I", w, 4)[0] == len(w) - 8, "RIFF size"
fmt = struct.unpack_from("<IHHIIHH", w, 16)
assert fmt == (16, 1, 1, 44100, 88200, 2, 16), f"PCM mono 44.1 kHz 16-bit: {fmt}"
assert w[36:40] == b"data" and struct.unpack_from("<I", w, 40)[0] == len(w) - 44, "data chunk size"
samples = struct.unpack_from(f"<{(len(w) - 44) // 2}h", w, 44)
assert abs(len(samples) - frames * 1152) <= 1152, f"{len(samples)} samples for {frames} frames"
assert 66150 <= len(samples) <= 66150 + 2 * 1152, f"{len(samples)} samples for a 66150-sample tone (with the codec delay)"
loud = [i for i, v in enumerate(samples) if abs(v) > 2000]
body = samples[loud[0]:loud[-1] + 1]
crossings = sum(1 for a, b in zip(body, body[1:]) if (a < 0) != (b < 0))
assert abs(crossings - 2 * 441 * 1.5) <= 4, f"{crossings} zero crossings, the tone has {2 * 441 * 1.5:.0f}"
print(f"{frames} frames, {len(samples)} samples, {crossings} zero crossings")
PY
echo "ok: the WAV has the MP3's length within a frame and the tone's zero crossings"

# Playback on an ALSA null device: one output, taking sound at any pace.
printf '</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n' > "$SCRATCH/alsa-null.conf"
ALSA_CONFIG_PATH="$SCRATCH/alsa-null.conf" run_tool play out
expect_eq "$WINE_RC" 0 "playback ran to the completion flag: $(tr '\n' ' ' < "$SCRATCH/play.txt")"
ms=$(grep '^done' "$SCRATCH/play.txt" | cut -d' ' -f2)
[ "$ms" -ge 1450 ] && [ "$ms" -le 3000 ] || fail "a 1.5 s tone played in $ms ms"
echo "ok: the 1.5 s tone played in $ms ms"

# No sound device: the audio driver list emptied.
wine_reg_set 'HKCU\Software\Wine\Drivers' Audio REG_SZ ""
run_tool nodevice out
expect_eq "$WINE_RC" 1 "no device: a step answered false"
grep -qx 'device 0' "$SCRATCH/nodevice.txt" || fail "not the device step: $(cat "$SCRATCH/nodevice.txt")"
echo "ok: with no sound device MP3SetDevice answers false"
