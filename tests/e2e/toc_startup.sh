#!/usr/bin/env bash
# A package with a table of contents (every list non-empty) starts and ends
# with the right exit code; its own silent flag makes it silent without
# /SILENT. A flipped byte in the stored table gives the start-up message
# "Couldn't read TOC. Aborting." and, silently, the failure exit code.
source "$(dirname "$0")/../lib/e2e.sh"
xvfb_start
wine_fresh_prefix "$TEST_NAME"
trap 'wineserver -k >/dev/null 2>&1 || true; [ -n "${XVFB_PID:-}" ] && kill $XVFB_PID 2>/dev/null || true' EXIT
PROBE="$ZELVAN_BUILD/win/tools/message_box_probe.exe"

# Every record applies only on Windows 95, so nothing is installed here.
cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "TOC Start"
[setup]
silent = true
[[registry]]
root = "HKCU"
key = "Software\\ZelvanTocTest"
condition = { os = ["95"] }
  [[registry.values]]
  name = "V"
  data = "1"
[[shortcut]]
target = "<InstallDir>\\a.exe"
link = "<ShortcutDir>\\A.lnk"
condition = { os = ["95"] }
[[ini]]
file = "<TempDir>\\zelvan-toc.ini"
section = "S"
key = "K"
value = "V"
condition = { os = ["95"] }
[[text_edit]]
action = "append"
file = "<TempDir>\\zelvan-toc.txt"
text = "line"
condition = { os = ["95"] }
[[file_operation]]
operation = "create_folder"
source = "<TempDir>\\zelvan-toc-dir"
event = 1
condition = { os = ["95"] }
[[variable]]
name = "<Answer>"
value = "42"
[[action]]
type = "message"
target = "not on this system"
phase = 0
condition = { os = ["95"] }
[[prerequisite]]
component = "directx"
version = "9.0"
source = "<SetupDir>\\dx.exe"
condition = { os = ["95"] }
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/good.exe"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/again.exe"
cmp -s "$SCRATCH/good.exe" "$SCRATCH/again.exe" || fail "two builds of one project differ"
echo "ok: two builds are byte-identical"
"$BUILDER" inspect "$SCRATCH/good.exe" > "$SCRATCH/good.txt"
grep -q '^table of contents: 1 (read)$' "$SCRATCH/good.txt" || fail "inspect reads the good package"
for list in shortcuts "ini entries" "text edits" "file operations" actions prerequisites; do
  grep -q "^$list: 1$" "$SCRATCH/good.txt" || fail "inspect shows one record in $list"
done

wine_run 60 "$SCRATCH/good.exe";                 expect_eq "$WINE_RC" 1 "package silent flag, no /SILENT"
wine_run 60 "$SCRATCH/good.exe" /REVERT;         expect_eq "$WINE_RC" 0 "package silent flag, /REVERT"

# Flip one byte in the middle of the stored table of contents.
offset=$(awk '$1 == "toc" && $2 == "offset" {print $3}' "$SCRATCH/good.txt")
length=$(awk '$1 == "toc" && $2 == "length" {print $3}' "$SCRATCH/good.txt")
python3 - "$SCRATCH/good.exe" "$SCRATCH/flipped.exe" $((offset + length / 2)) <<'P'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[int(sys.argv[3])] ^= 0x20
open(sys.argv[2], 'wb').write(data)
P
if "$BUILDER" inspect "$SCRATCH/flipped.exe" > "$SCRATCH/flipped.txt"; then fail "inspect accepts a flipped byte"; fi
grep -q '^table of contents: -4 (checksum mismatch)$' "$SCRATCH/flipped.txt" || fail "inspect reports -4"
echo "ok: inspect reports -4 for the flipped byte"

wine_run 60 "$SCRATCH/flipped.exe" /SILENT;         expect_eq "$WINE_RC" 0 "flipped byte, silent"
wine_run 60 "$SCRATCH/flipped.exe" /SILENT /REVERT; expect_eq "$WINE_RC" 1 "flipped byte, silent /REVERT"

# Not silent: the start-up message, answered by the probe.
set +e
timeout 60 "$WINE" "$SCRATCH/flipped.exe" </dev/null & setup_pid=$!
text=$(timeout 60 "$WINE" "$PROBE" "Zelvan Installer" 30 </dev/null | tr -d '\r')
wait $setup_pid; rc=$?
set -e
expect_eq "$text" "Couldn't read TOC. Aborting." "start-up message for the flipped byte"
expect_eq "$rc" 0 "flipped byte, message answered"
