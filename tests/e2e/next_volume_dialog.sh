#!/usr/bin/env bash
# The next-volume dialog (under Xvfb), shown by the runtime's file-stream
# reader in an interactive run (tools/stream_extract_rt.exe, until the wizard
# runs the install): a missing volume brings up the dialog; OK after the
# volume is back goes on and the file arrives; Cancel ends the setup with the
# failure exit code; Browse opens the open-file dialog (comdlg32, loaded on
# that first use) and the volume picked in another folder is read.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
# A display of its own: other tests show boxes with the same title at the same time.
unset ZELVAN_DISPLAY
xvfb_start
command -v xdotool >/dev/null || fail "xdotool is missing"

mkdir -p "$SCRATCH/src" "$SCRATCH/pkg"
python3 -c "import random,sys; open(sys.argv[1],'wb').write(random.Random(3).randbytes(1500000))" "$SCRATCH/src/data.bin"
cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Volume Dialog Test"
[[files]]
source = "src/data.bin"
target = "<InstallDir>\\data.bin"
storage = "raw"
T
size=$(stat -c %s "$RUNTIME")
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/pkg/setup.exe" --volume-size $((size + 700000)) >/dev/null
[ -e "$SCRATCH/pkg/setup.002" ] || fail "expected a second volume"

# Waits for a window whose name matches $1; prints its id.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

tool="$ZELVAN_BUILD/win/tools/stream_extract_rt.exe"
out="$WINEPREFIX/drive_c/ztout"
run_with_missing_volume() {  # key to press in the dialog
  rm -rf "$out"
  mv "$SCRATCH/pkg/setup.002" "$SCRATCH/setup.002.away"
  ( wine_run 90 "$tool" "$(wine_path "$SCRATCH/pkg/setup.exe")" 'C:\ztout'; echo "$WINE_RC" > "$SCRATCH/rc" ) &
  local runner=$!
  local id
  id=$(wait_window "Zelvan Installer") || { kill $runner; fail "no next-volume dialog"; }
  sleep 0.5
  screenshot "$SCRATCH/dialog-$1.png"
  [ "$1" = Return ] && mv "$SCRATCH/setup.002.away" "$SCRATCH/pkg/setup.002"
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool key --window "$id" "$1"
  wait $runner
  cat "$SCRATCH/rc"
}

rc=$(run_with_missing_volume Escape)
expect_eq "$rc" 0 "Cancel in the next-volume dialog ends the setup (failure exit code)"
mv "$SCRATCH/setup.002.away" "$SCRATCH/pkg/setup.002"

rc=$(run_with_missing_volume Return)
expect_eq "$rc" 1 "OK after the volume is back: the setup goes on"
cmp "$SCRATCH/src/data.bin" "$out/data.bin" || fail "data.bin differs after the volume change"
echo "ok: data.bin arrived byte for byte across the dialog"

# Browse: the volume is in another folder; Tab moves from OK to Browse, the
# open-file dialog takes the volume's full path.
rm -rf "$out"
mkdir -p "$SCRATCH/elsewhere"
mv "$SCRATCH/pkg/setup.002" "$SCRATCH/elsewhere/setup.002"
( wine_run 90 "$tool" "$(wine_path "$SCRATCH/pkg/setup.exe")" 'C:\ztout'; echo "$WINE_RC" > "$SCRATCH/rc" ) &
runner=$!
id=$(wait_window "Zelvan Installer") || { kill $runner; fail "no next-volume dialog"; }
sleep 0.5
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key --window "$id" Tab space
open=$(wait_window "Locate the next part of the package") || { kill $runner; fail "Browse opened no open-file dialog"; }
sleep 0.5
screenshot "$SCRATCH/open-file.png"
xdotool windowactivate --sync "$open" 2>/dev/null || true
xdotool type --delay 20 "$(wine_path "$SCRATCH/elsewhere/setup.002")"
sleep 0.3; xdotool key Return
wait $runner
expect_eq "$(cat "$SCRATCH/rc")" 1 "the volume picked with Browse in another folder is read"
cmp "$SCRATCH/src/data.bin" "$out/data.bin" || fail "data.bin differs after the volume picked with Browse"
echo "ok: Browse opened the open-file dialog and the picked volume was read"
