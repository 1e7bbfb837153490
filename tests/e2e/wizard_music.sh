#!/usr/bin/env bash
# Background music and the cancel during a conversion, in the wizard under
# Wine on a display of its own.
#  - With the shipped music library on an ALSA null device the background
#    music starts when the wizard shows (the run log says so), the marked
#    song is converted while the music plays, and the setup ends with
#    success, the WAV installed.
#  - With the stand-in library (tests/plugins/test_musiclib.c: it begins
#    the WAV file and never finishes), Cancel on the progress page in the
#    middle of the conversion, answered Yes, stops the library at once: the
#    partly written WAV file is recorded and rolled back with the rest, and
#    the setup ends cancelled (exit code 0) well before the wait's bound.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
command -v lame >/dev/null || fail "lame is not installed (scripts/setup.sh)"
PY=/usr/bin/python3
TITLE="Zelvan Wizard Setup"
PROGRESS=(--class ZIDialogTemplate)  # with its status line, control 20
DONE=(--class ZIDialogTemplate --title "Zelvan Wizard - Done")

"$PY" - "$SCRATCH/tone.wav" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b"".join(struct.pack("<h", int(20000 * math.sin(2 * math.pi * 441 * i / 44100))) for i in range(88200)))
PY
lame --quiet -t -b 128 "$SCRATCH/tone.wav" "$SCRATCH/tone.mp3"
cp "$SCRATCH/tone.mp3" "$SCRATCH/song.mp3"
printf '</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n' >"$SCRATCH/alsa-null.conf"
export ALSA_CONFIG_PATH="$SCRATCH/alsa-null.conf"

EXTRA='
[[files]]
source = "song.mp3"
target = "<InstallDir>\\song.mp3"
convert = true
'
build() {  # name [library]
  mkdir -p "$SCRATCH/$1"
  local lib=""
  [ -n "${2:-}" ] && lib="music_library = \"$2\""
  WIZARD_PLUGIN="music = \"tone.mp3\"
$lib" wizard_project "$SCRATCH" "progress:13 done:21" "$EXTRA"
  "$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/$1/setup.exe" >/dev/null
}
build shipped
build standin "$ZELVAN_BUILD/win/plugins/test_musiclib.dll"
log_of() { tr -d '\r' <"$WINEPREFIX/drive_c/run.log"; }

# ---- the shipped library: music from the start, the song converted ----------
wine_fresh_prefix "${TEST_NAME}_shipped"
D="$WINEPREFIX/drive_c/Zelvan Wizard"
wiz_start "$SCRATCH/shipped/setup.exe" '/LOG=C:\run.log'
wiz_wait "${DONE[@]}" --control 1 >/dev/null || { wiz_screenshot stuck; fail "the last page did not appear"; }
log_of | grep -qx "music: background music playing" ||
  { log_of | grep music; fail "the background music did not start"; }
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the setup with music ends with success"
[ -f "$D/song.wav" ] && [ ! -e "$D/song.mp3" ] || fail "the song was not converted"
echo "ok: background music played from the start; the song converted"

# ---- the stand-in: Cancel in the middle of the conversion ----------------------
wine_fresh_prefix "${TEST_NAME}_cancel"
D="$WINEPREFIX/drive_c/Zelvan Wizard"
wiz_start "$SCRATCH/standin/setup.exe" '/LOG=C:\run.log'
start=$(date +%s)
wiz_wait "${PROGRESS[@]}" --control 20 >/dev/null || { wiz_screenshot stuck; fail "no progress page"; }
converting=""
for _ in $(seq 100); do
  text=$(wiz_get text "${PROGRESS[@]}" --control 20 2>/dev/null | tr -d '\r') || true
  case "$text" in *song.mp3*) [ -f "$D/song.wav" ] && { converting=$text; break; } ;; esac
  sleep 0.1
done
[ -n "$converting" ] || fail "the conversion never began (status: $text)"
echo "ok: converting ($converting), the partial song.wav exists"
wiz_click "${PROGRESS[@]}" --control 2 >/dev/null || fail "Cancel could not be clicked"
wiz_box_answer "$TITLE" 6 20 >/dev/null || fail "no exit question after Cancel"
expect_eq "$(wiz_exit_code 30)" 0 "the cancelled setup ends with failure"
took=$(( $(date +%s) - start ))
[ "$took" -lt 25 ] || fail "the cancel took $took s: the conversion's wait was not left"
log_of | grep -qx 'music: cancelled while converting: C:\\Zelvan Wizard\\song.wav' ||
  { log_of | grep -i "music\|rollback"; fail "the partial WAV file was not recorded"; }
[ -e "$D/song.wav" ] && fail "the rollback left the partial song.wav"
[ -e "$D/song.mp3" ] && fail "the rollback left song.mp3"
[ -e "$D/tool.exe" ] && fail "the rollback left tool.exe"
echo "ok: cancelled after $took s, the partial WAV recorded and rolled back"
