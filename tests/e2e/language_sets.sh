#!/usr/bin/env bash
# The language set loaded at start: the one the project marks `start`, with
# its overrides. Its message 8 becomes the wizard title, which titles the box
# of a failure after the language step (a damaged uninstaller item, -15).
# A damaged sealed text of the start set fails initialisation with -16.
source "$(dirname "$0")/../lib/e2e.sh"
xvfb_start
wine_fresh_prefix "$TEST_NAME"
PROBE="$ZELVAN_BUILD/win/tools/message_box_probe.exe"
cp "$ZELVAN_BUILD/win/tools/log_probe.exe" "$SCRATCH/uninstall.exe"

project() {  # name start-set
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Lang Demo"
window_title = "Lang Window"

[resources]
uninstaller = "uninstall.exe"

[[languages]]
set = "english"
start = $([ "$2" = english ] && echo true || echo false)

[[languages]]
set = "german"
start = $([ "$2" = german ] && echo true || echo false)
[languages.messages]
8 = "Installation von %s"
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe"
  "$BUILDER" inspect "$SCRATCH/$1.exe" > "$SCRATCH/$1.txt"
}

# Flips one byte at the offset `inspect` gives for LINE (plus DELTA).
damage() {  # name inspect-line delta output
  local at
  at=$(grep -F -A1 "$2" "$SCRATCH/$1.txt" | grep -o 'bytes at [0-9]*\|offset *[0-9]*' | head -1 | grep -o '[0-9]*$')
  [ -n "$at" ] || fail "inspect shows no offset for '$2'"
  python3 - "$SCRATCH/$1.exe" "$4" $((at + $3)) <<'P'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[int(sys.argv[3])] ^= 0xFF
open(sys.argv[2], 'wb').write(data)
P
}

box() {  # exe title -> the box's text; the setup's exit code in BOX_RC
  set +e
  timeout 60 "$WINE" "$1" </dev/null & local pid=$!
  BOX_TEXT=$(timeout 60 "$WINE" "$PROBE" "$2" 30 </dev/null | tr -d '\r')
  wait $pid; BOX_RC=$?
  set -e
}

for start in german english; do
  project "$start" "$start"
  grep -q "language sets *2" "$SCRATCH/$start.txt" || fail "$start: inspect does not show two language sets"
  damage "$start" "uninstaller:" 0 "$SCRATCH/$start-bad-uninstaller.exe"
  title="Lang Demo Setup"; [ "$start" = german ] && title="Installation von Lang Demo"
  box "$SCRATCH/$start-bad-uninstaller.exe" "$title"
  expect_eq "$BOX_TEXT" "Initialization failed. Aborting. Error code: -15" "start set $start: the box is titled '$title'"
  expect_eq "$BOX_RC" 0 "start set $start: failure exit code"
done

# The start set is the second one: its sealed text lies after the first set.
# Damaging the first set's text leaves the German start set intact (-15 as
# before); damaging the German one fails the language step (-16).
first=$(awk '$1 == "language" && $2 == "offset" {print $3}' "$SCRATCH/german.txt")
python3 - "$SCRATCH/german.exe" "$first" "$SCRATCH" <<'P'
import sys, struct
data = bytearray(open(sys.argv[1], 'rb').read())
p = int(sys.argv[2])
size, = struct.unpack('>I', data[p:p + 4])
second = p + 4 + size
for name, at in (("first", p + 40), ("second", second + 40)):
    d = bytearray(data)
    d[at] ^= 0xFF
    open(f"{sys.argv[3]}/german-{name}-damaged.exe", 'wb').write(d)
P
box "$SCRATCH/german-second-damaged.exe" "Lang Window"
expect_eq "$BOX_TEXT" "Initialization failed. Aborting. Error code: -16" "a damaged start set fails the language step"
expect_eq "$BOX_RC" 0 "damaged start set: failure exit code"
set +e
timeout 60 "$WINE" "$SCRATCH/german-first-damaged.exe" /SILENT </dev/null; rc=$?
set -e
expect_eq "$rc" 1 "a damaged set that is not loaded does not matter"

# inspect reads the sets back with the runtime's reader.
"$BUILDER" inspect "$SCRATCH/german.exe" > "$SCRATCH/german-inspect.txt"
grep -q 'set 0: "English", id 0x0409, loads, 173 messages not empty$' "$SCRATCH/german-inspect.txt" ||
  fail "inspect: set 0: $(grep 'set 0:' "$SCRATCH/german-inspect.txt")"
grep -q 'set 1: "Deutsch", id 0x0407, loads, 173 messages not empty, loaded at start$' "$SCRATCH/german-inspect.txt" ||
  fail "inspect: set 1: $(grep 'set 1:' "$SCRATCH/german-inspect.txt")"
"$BUILDER" inspect "$SCRATCH/german-second-damaged.exe" | grep -q 'set 1: "Deutsch", id 0x0407, DAMAGED' ||
  fail "inspect does not report the damaged set"
echo "ok: inspect lists both sets, the start set and a damaged one"
