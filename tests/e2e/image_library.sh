#!/usr/bin/env bash
# The shipped image library (build/win/libraries/zelvan-image.dll) under Wine,
# driven through "JPGToBMPEx" by tests/win/tools/jpeg_convert.exe: a baseline
# and a progressive JPEG of four coloured quadrants become 24-bit bitmaps with
# the plain 40-byte header (read here byte by byte) and the quadrant colours
# within 2; progress ends at 100; corrupt, foreign and oversized files give
# the error callback, result 0 and no bitmap file. The library imports only
# what XP exports.
source "$(dirname "$0")/../lib/e2e.sh"
DLL="$ZELVAN_BUILD/win/libraries/zelvan-image.dll"
TOOL="$ZELVAN_BUILD/win/tools/jpeg_convert.exe"
[ -f "$DLL" ] || fail "zelvan-image.dll not built"
[ -f "$TOOL" ] || fail "jpeg_convert.exe not built"
bash "$ZELVAN_ROOT/tests/e2e/xp_imports.sh" "$DLL" >/dev/null || fail "the image library imports beyond XP"
echo "ok: the image library imports only what XP exports"
PY=/usr/bin/python3  # Debian's, with python3-pil
wine_fresh_prefix "$TEST_NAME"

# Fixtures: 61 x 40 (odd width: rows are padded), quadrants red, green /
# blue, yellow; 4:4:4 so the colours keep their edges.
"$PY" - "$SCRATCH" <<'PY'
import struct, sys
from PIL import Image
d = sys.argv[1]
w, h = 61, 40
im = Image.new("RGB", (w, h))
for y in range(h):
    for x in range(w):
        im.putpixel((x, y), [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)][(y >= h // 2) * 2 + (x >= w // 2)])
im.save(d + "/base.jpg", quality=98, subsampling=0)
im.save(d + "/prog.jpg", quality=98, subsampling=0, progressive=True)
data = open(d + "/base.jpg", "rb").read()
open(d + "/text.jpg", "wb").write(b"this is not a picture\r\n" * 20)
sof = data.index(b"\xff\xc0")
def with_size(width, height):  # the frame header's height and width (big endian) replaced
    return data[:sof + 5] + struct.pack(">HH", height, width) + data[sof + 9:]
open(d + "/huge.jpg", "wb").write(with_size(16000, 16000))   # 768 MB of pixels
open(d + "/wide.jpg", "wb").write(with_size(16385, 8))       # wider than 16384
open(d + "/zero.jpg", "wb").write(with_size(0, 8))
dht = data.index(b"\xff\xc4")
# code-length counts that add up to more codes than the lengths can hold
open(d + "/table.jpg", "wb").write(data[:dht + 5] + b"\xff" * 16 + data[dht + 21:])
open(d + "/cut.jpg", "wb").write(data[:sof + 4])             # ends inside the frame header
PY

convert_one() {  # name -> $SCRATCH/NAME.out, exit code in $WINE_RC
  rm -f "$SCRATCH/$1.bmp"
  wine_run 60 "$TOOL" "$(wine_path "$DLL")" "$(wine_path "$SCRATCH/$1.jpg")" "$(wine_path "$SCRATCH/$1.bmp")" \
    > "$SCRATCH/$1.out" 2>&1
  tr -d '\r' < "$SCRATCH/$1.out" > "$SCRATCH/$1.txt"
}

for name in base prog; do
  convert_one $name
  expect_eq "$WINE_RC" 0 "$name: converted with growing progress ending at 100"
  grep -qx 'result 1' "$SCRATCH/$name.txt" || fail "$name: result is not 1: $(cat "$SCRATCH/$name.txt")"
  grep -q '^error' "$SCRATCH/$name.txt" && fail "$name: error callback on a good file"
  "$PY" - "$SCRATCH/$name.bmp" <<'PY' || fail "$name: bitmap check"
import struct, sys
b = open(sys.argv[1], "rb").read()
w, h, stride = 61, 40, (61 * 3 + 3) & ~3
assert b[0:2] == b"BM", "signature"
assert struct.unpack_from("<I", b, 2)[0] == len(b) == 54 + stride * h, "file size"
assert struct.unpack_from("<I", b, 10)[0] == 54, "pixel offset"
assert struct.unpack_from("<I", b, 14)[0] == 40, "information header size"
assert struct.unpack_from("<ii", b, 18) == (w, h), "width, height (bottom-up)"
assert struct.unpack_from("<HH", b, 26) == (1, 24), "planes, bit count"
assert struct.unpack_from("<I", b, 30)[0] == 0, "no compression"
assert struct.unpack_from("<I", b, 34)[0] == stride * h, "image size"
assert struct.unpack_from("<II", b, 46) == (0, 0), "no colour table"
def pixel(x, y):  # top-down coordinates; rows stored bottom-up, blue-green-red
    o = 54 + (h - 1 - y) * stride + 3 * x
    return (b[o + 2], b[o + 1], b[o])
for (x, y), want in {(15, 10): (255, 0, 0), (45, 10): (0, 255, 0),
                     (15, 30): (0, 0, 255), (45, 30): (255, 255, 0)}.items():
    got = pixel(x, y)
    assert all(abs(g - v) <= 2 for g, v in zip(got, want)), f"pixel {x},{y}: {got} not within 2 of {want}"
for y in range(h):  # the row padding is zero
    assert b[54 + y * stride + 3 * w: 54 + (y + 1) * stride] == b"\0" * (stride - 3 * w), "padding"
PY
  echo "ok: $name: 24-bit bitmap, 40-byte header, quadrant colours within 2"
done
grep -qx 'progress 100' "$SCRATCH/base.txt" || fail "no progress 100"
[ "$(grep -c '^progress' "$SCRATCH/base.txt")" -ge 2 ] || fail "progress reported only once"

# name|a word the error text holds
while IFS='|' read -r name word; do
  convert_one "$name"
  expect_eq "$WINE_RC" 0 "$name: the library answered"
  grep -qx 'result 0' "$SCRATCH/$name.txt" || fail "$name: result is not 0: $(cat "$SCRATCH/$name.txt")"
  [ "$(grep -c '^error ' "$SCRATCH/$name.txt")" = 1 ] || fail "$name: not one error callback"
  grep '^error ' "$SCRATCH/$name.txt" | grep -q "$name.jpg: .*$word" || fail "$name: error text: $(grep '^error' "$SCRATCH/$name.txt")"
  [ -e "$SCRATCH/$name.bmp" ] && fail "$name: a bitmap file was left behind"
  echo "ok: $name: error callback ($(grep '^error ' "$SCRATCH/$name.txt" | sed 's/.*: //')), result 0, no file"
done <<'CASES'
text|not a JPEG file
huge|too large
wide|not a JPEG file
zero|not a JPEG file
table|damaged JPEG data
cut|not a JPEG file
missing|cannot open
CASES
