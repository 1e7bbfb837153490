#!/usr/bin/env bash
# The input box of the wizard actions (dialog 154 of the runtime), under
# Xvfb through tools/input_box_rt.exe: it opens with its prompt, OK disabled,
# Cancel hidden, no system menu and the focus in the edit field; Return (and
# OK's ID sent by the tool) do nothing while OK is disabled; typing enables
# OK, erasing disables it again; OK (Return on the default button) closes it
# with ID 1 and the text; Escape closes it with ID 2 and leaves the answer as
# it was.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
unset ZELVAN_DISPLAY  # a display of its own: the keys must reach this box
xvfb_start
command -v xdotool >/dev/null || fail "xdotool is missing"
TOOL="$ZELVAN_BUILD/win/tools/input_box_rt.exe"
SETUP=$(wine_path "$RUNTIME")

box_id() { xdotool search --name '^Input Box Test$' 2>/dev/null | head -1; }
wait_box() {
  local id
  for _ in $(seq 100); do
    id=$(box_id)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits until the last OK state the watcher wrote is $2.
wait_ok() {  # out state what
  for _ in $(seq 50); do
    [ "$(cat "$1.state" 2>/dev/null | tr -d '\r' | grep '^ok=' | tail -1)" = "ok=$2" ] && { echo "ok: $3"; return 0; }
    sleep 0.1
  done
  fail "$3: OK state: $(tr -d '\r' < "$1.state" 2>/dev/null | tr '\n' ' ')"
}
# One tool run shows both boxes in turn (a Wine start with a display costs
# seconds): "typed", then "escaped".
rm -f "$SCRATCH"/typed.* "$SCRATCH"/escaped.*
( wine_run 60 "$TOOL" "$SETUP" "$(wine_path "$SCRATCH")\\typed" "$(wine_path "$SCRATCH")\\escaped"
  echo "$WINE_RC" > "$SCRATCH/tool.rc" ) &
RUNNER=$!
wait_result() {  # name
  for _ in $(seq 100); do
    [ "$(grep -c . "$SCRATCH/$1.result" 2>/dev/null)" = 2 ] && return 0
    sleep 0.1
  done
  fail "$1: no result"
}
next_box() {  # name
  ID=$(wait_box) || { kill $RUNNER; fail "$1: the input box did not open"; }
  xdotool windowactivate --sync "$ID" 2>/dev/null || xdotool windowfocus --sync "$ID" 2>/dev/null || true
  wait_ok "$SCRATCH/$1" 0 "$1: OK is disabled when the box opens"
}
result() { tr -d '\r' < "$SCRATCH/$1.result" | tr '\n' ' '; }

# ---- typing, erasing, OK ---------------------------------------------------
next_box typed
expect_eq "$(tr -d '\r' < "$SCRATCH/typed.state" | grep -v '^ok=' | tr '\n' ' ')" \
  "prompt=Type a word: cancel-visible=0 sysmenu=0 focus-edit=1 " "the prompt, Cancel hidden, no system menu, focus in the edit"
xdotool key --window "$ID" Return 2>/dev/null || true  # (the window is gone when the box closed early)
sleep 0.5
[ -n "$(box_id)" ] || fail "Return or OK's ID with OK disabled closed the box: $(result typed)"
echo "ok: Return and OK's ID do nothing while OK is disabled"
xdotool type --delay 30 "ab"
wait_ok "$SCRATCH/typed" 1 "typing enables OK"
xdotool key --delay 30 BackSpace BackSpace
wait_ok "$SCRATCH/typed" 0 "erasing the text disables OK again"
xdotool type --delay 30 "Zelvan 42"
wait_ok "$SCRATCH/typed" 1 "OK enabled again"
sleep 0.3
screenshot "$SCRATCH/input-box.png"
xdotool key --window "$ID" Return
wait_result typed
expect_eq "$(result typed)" "id=1 answer=Zelvan 42 " "OK closes the box with ID 1 and the text entered"

# ---- Escape ------------------------------------------------------------------
next_box escaped
xdotool type --delay 30 "not kept"
wait_ok "$SCRATCH/escaped" 1 "typing enables OK"
xdotool key --window "$ID" Escape
wait $RUNNER
expect_eq "$(cat "$SCRATCH/tool.rc")" 0 "the tool ended"
expect_eq "$(result escaped)" "id=2 answer=unchanged " "Escape closes the box with ID 2 (the hidden Cancel) and no answer"
