#!/usr/bin/env bash
# A member with a wrong CRC: a silent setup cannot ask, so it ends with the
# failure exit code and rolls back (no file, no folder left); in
# an interactive run of the runtime's file-stream reader
# (tools/stream_extract_rt.exe, until the wizard runs the install) the codec's
# Yes/No prompt appears once, Yes keeps the file and goes on, No ends the
# setup with the failure exit code.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
unset ZELVAN_DISPLAY  # a display of its own: the prompt is found by its title
xvfb_start

mkdir -p "$SCRATCH/src" "$SCRATCH/pkg"
python3 -c "import sys; open(sys.argv[1],'w').write('checksum test line\n' * 4000)" "$SCRATCH/src/data.txt"
cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Codec Prompt Test"
install_dir = "C:\\ztprompt"
[[files]]
source = "src/data.txt"
target = "<InstallDir>\\data.txt"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/good.exe" >/dev/null
# Flip a bit of the member's stored CRC: the entry's data ends at its first
# volume limit, and the CRC is the 8th byte from there.
offset=$("$BUILDER" inspect "$SCRATCH/good.exe" | awk '$1 == "file" && $2 == "stream" && $3 == "offset" {print $4}')
python3 - "$SCRATCH/good.exe" "$SCRATCH/pkg/setup.exe" "$offset" <<'P'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
at = int(sys.argv[3])
name_len, = struct.unpack_from("<I", data, at + 44)
limit, = struct.unpack_from("<I", data, at + 64 + name_len)
data[limit - 8] ^= 0x01
open(sys.argv[2], "wb").write(data)
P

wine_run 60 "$SCRATCH/pkg/setup.exe" /SILENT
expect_eq "$WINE_RC" 0 "wrong CRC, silent: the setup fails"
[ ! -e "$WINEPREFIX/drive_c/ztprompt" ] || fail "wrong CRC, silent: the destination is left: $(ls "$WINEPREFIX/drive_c/ztprompt")"
echo "ok: wrong CRC, silent: rolled back, nothing left"

wait_window() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

tool="$ZELVAN_BUILD/win/tools/stream_extract_rt.exe"
out="$WINEPREFIX/drive_c/ztout"
answer() {  # key
  rm -rf "$out"
  ( wine_run 60 "$tool" "$(wine_path "$SCRATCH/pkg/setup.exe")" 'C:\ztout'; echo "$WINE_RC" > "$SCRATCH/rc" ) &
  local runner=$! id
  id=$(wait_window "Zelvan Installer") || { kill $runner; fail "no prompt"; }
  sleep 0.5
  screenshot "$SCRATCH/prompt-$1.png"
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool key --window "$id" "$1"
  wait $runner
  cat "$SCRATCH/rc"
}

expect_eq "$(answer n)" 0 "wrong CRC, answer No: the setup ends with the failure exit code"
expect_eq "$(answer y)" 1 "wrong CRC, answer Yes: the setup goes on"
cmp "$SCRATCH/src/data.txt" "$out/data.txt" || fail "the file was not kept after Yes"
echo "ok: the file is kept after Yes"
