# Helpers of the GUI tests that drive a setup's wizard (or any window
# program) under Xvfb. Source after tests/lib/e2e.sh (or wine.sh) and after
# wine_fresh_prefix. Window options are those of tests/win/tools/wintree.cpp
# (--class, --title, --control, --text). Each helper returns non-zero on a
# failure, so under `set -e` a failed step ends the test.
#   wiz_display                      a private Xvfb display for this test
#   wiz_start EXE ARGS...            start EXE in the background (limit $WIZ_LIMIT s, default 120)
#   wiz_exit_code [SECONDS]          wait for it to end (default 30 s); print its exit code
#   wintree CMD ARGS...              run the wintree tool; its output, exit code as it is
#   wiz_wait ARGS...                 wait for a window/control (wintree wait, $WIZ_TIMEOUT ms, default 10000)
#   wiz_click ARGS...                click a control once it is visible and enabled
#   wiz_get FIELD ARGS...            print one field of a control (text, checked, enabled, visible, ...)
#   wiz_settext TEXT ARGS...         set a control's text (WM_SETTEXT)
#   wiz_focus ARGS...                click with the mouse in the middle of a control (gives it the focus)
#   wiz_type TEXT                    type TEXT with xdotool into the focused control
#   wiz_key KEY...                   press keys with xdotool (Return, Escape, Tab, alt+n ...)
#   wiz_box_answer TITLE BUTTON [S]  answer a message box (1 OK, 2 Cancel, 6 Yes, 7 No); prints its
#                                    text, then its Yes and No button texts
#   wiz_screenshot NAME              $SCRATCH/NAME.png of the whole display

WINTREE="$ZELVAN_BUILD/win/tools/wintree.exe"
BOX_ANSWER="$ZELVAN_BUILD/win/tools/box_answer.exe"
WIZ_RC_FILE=""

wiz_display() {
  unset ZELVAN_DISPLAY  # never a shared display: keys and clicks must reach this test's windows
  xvfb_start
  command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; return 1; }
}

wiz_start() {  # exe args...
  WIZ_RC_FILE=$(mktemp "$ZELVAN_TEST_RUN/.wizrc.XXXXXX")
  rm -f "$WIZ_RC_FILE"
  ( wine_run "${WIZ_LIMIT:-120}" "$@"; echo "$WINE_RC" > "$WIZ_RC_FILE.tmp"; mv "$WIZ_RC_FILE.tmp" "$WIZ_RC_FILE" ) &
  WIZ_PID=$!
  at_exit "kill $WIZ_PID 2>/dev/null; rm -f '$WIZ_RC_FILE'"
}

wiz_exit_code() {  # [seconds]
  local i
  for (( i = 0; i < ${1:-30} * 10; i++ )); do
    [ -f "$WIZ_RC_FILE" ] && { cat "$WIZ_RC_FILE"; return 0; }
    sleep 0.1
  done
  echo "the program did not end within ${1:-30} s" >&2
  return 1
}

wintree() { "$WINE" "$WINTREE" "$@" </dev/null; }
wiz_wait() { wintree wait --timeout "${WIZ_TIMEOUT:-10000}" "$@"; }
wiz_click() { wintree click --timeout "${WIZ_TIMEOUT:-10000}" "$@"; }
wiz_get() { local f=$1; shift; wintree get --field "$f" "$@"; }
wiz_settext() { local t=$1; shift; wintree settext "$@" -- "$t"; }

wiz_focus() {  # control options
  local rect l t r b
  rect=$(wintree get --field screen --timeout "${WIZ_TIMEOUT:-10000}" "$@") || return 1
  IFS=, read -r l t r b <<<"$rect"
  xdotool mousemove --sync $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  sleep 0.2
}

wiz_type() { xdotool type --delay 30 "$1"; }
wiz_key() { xdotool key --delay 50 "$@"; }

wiz_box_answer() {  # title button [seconds]
  "$WINE" "$BOX_ANSWER" "$1" "${3:-10}" "$2" </dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

wiz_screenshot() { screenshot "$SCRATCH/$1.png"; }
