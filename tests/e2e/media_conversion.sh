#!/usr/bin/env bash
# The conversion phases of a silent install with the shipped libraries: the
# .mp3 and .jpg files marked `convert = true` become .wav and .bmp files,
# listed in the uninstall log, and their sources are deleted; the product's
# own .mp3 and .jpg files without the mark stay as they were. The uninstaller
# removes the converted files. A music library that never sets its
# completion flag (tests/plugins/test_musiclib.c) ends the run with the
# failure code within the wait's bound (30 s and 1 s per 16 KB of MP3).
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
PY=/usr/bin/python3
command -v lame >/dev/null || fail "lame is not installed (scripts/setup.sh)"
wine_fresh_prefix "$TEST_NAME"
mkdir -p "$SCRATCH/src"
"$PY" - "$SCRATCH/src" <<'PY'
import math, struct, sys, wave
from PIL import Image
d = sys.argv[1]
w = wave.open(d + "/tone.wav", "wb")
w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b"".join(struct.pack("<h", int(15000 * math.sin(2 * math.pi * 330 * i / 44100))) for i in range(22050)))
w.close()
Image.new("RGB", (32, 24), (10, 200, 30)).save(d + "/pic.jpg", quality=95)
Image.new("RGB", (8, 8), (200, 10, 30)).save(d + "/photo.jpg", quality=95)
PY
lame --quiet -t -b 128 "$SCRATCH/src/tone.wav" "$SCRATCH/src/song.mp3"
cp "$SCRATCH/src/song.mp3" "$SCRATCH/src/keep.mp3"
cp "$SCRATCH/src/song.mp3" "$SCRATCH/src/theme.mp3"

project() {  # extra [resources] lines
  cat <<T
[product]
name = "ZMedia"
install_dir = "C:\\\\Program Files\\\\ZMedia"

[resources]
music = "src/theme.mp3"
slideshow = ["<InstallDir>\\\\pic.bmp"]
$1

[[files]]
source = "src/song.mp3"
target = "<InstallDir>\\\\song.mp3"
convert = true

[[files]]
source = "src/keep.mp3"
target = "<InstallDir>\\\\keep.mp3"

[[files]]
source = "src/pic.jpg"
target = "<InstallDir>\\\\pic.jpg"
convert = true

[[files]]
source = "src/photo.jpg"
target = "<InstallDir>\\\\photo.jpg"
T
}
project "" >"$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
"$BUILDER" inspect "$SCRATCH/setup.exe" >"$SCRATCH/package.txt"
snapshot "$SCRATCH/before"

wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup with conversions"
D=$(c_path 'Program Files/ZMedia')
# The last three letters of a converted picture become "BMP".
for f in song.wav pic.BMP keep.mp3 photo.jpg; do [ -f "$D/$f" ] || fail "no $f: $(ls "$D")"; done
for f in song.mp3 pic.jpg; do [ -e "$D/$f" ] && fail "the converted source $f stayed"; done
cmp -s "$D/keep.mp3" "$SCRATCH/src/keep.mp3" || fail "the unmarked .mp3 changed"
cmp -s "$D/photo.jpg" "$SCRATCH/src/photo.jpg" || fail "the unmarked .jpg changed"
"$PY" - "$D/song.wav" "$D/pic.BMP" <<'PY' || fail "converted files"
import struct, sys
w = open(sys.argv[1], "rb").read()
assert w[:4] == b"RIFF" and w[8:12] == b"WAVE", "WAV"
n = struct.unpack_from("<I", w, 40)[0] // 2
assert 22050 <= n <= 22050 + 2 * 1152, f"{n} samples for a 22050-sample tone"
b = open(sys.argv[2], "rb").read()
assert b[:2] == b"BM" and struct.unpack_from("<IiiHH", b, 14) == (40, 32, 24, 1, 24), "bitmap header"
r, g, bl = b[54 + 2], b[54 + 1], b[54]
assert abs(r - 10) <= 3 and abs(g - 200) <= 3 and abs(bl - 30) <= 3, (r, g, bl)
PY
echo "ok: song.wav and pic.BMP converted, sources deleted, unmarked files untouched"
U="$D/Uninstall.exe"
"$BUILDER" inspect "$U" >"$SCRATCH/log.txt"
for f in song.wav pic.BMP; do grep -qi "ZMedia\\\\$f" "$SCRATCH/log.txt" || fail "$f is not in the uninstall log: $(cat "$SCRATCH/log.txt")"; done
echo "ok: the converted files are in the uninstall log"
wine_run 120 "$U" /SILENT
expect_eq "$WINE_RC" 1 "silent removal"
wait_gone "$D" 15 || fail "the product's folder stayed: $(find "$D")"
echo "ok: the uninstaller removed the converted files"

# A music library that never finishes.
project "music_library = \"$ZELVAN_BUILD/win/plugins/test_musiclib.dll\"" >"$SCRATCH/never.toml"
"$BUILDER" "$SCRATCH/never.toml" -o "$SCRATCH/never.exe" >/dev/null
start=$(date +%s)
wine_run 120 "$SCRATCH/never.exe" /SILENT
took=$(( $(date +%s) - start ))
expect_eq "$WINE_RC" 0 "a conversion that never finishes fails the silent setup"
[ "$took" -ge 29 ] && [ "$took" -le 60 ] || fail "the failure came after $took s (bound 30 s)"
[ -e "$D/song.wav" ] && fail "the rollback left song.wav"
echo "ok: the never-finishing library failed the run after $took s, rolled back"
