#!/usr/bin/env bash
# The window test tool (tools/wintree.exe) and the wizard test helpers
# (tests/lib/wizard.sh) on a fixture window (tools/wintree_fixture.exe)
# under a private Xvfb display: the dump's lines (owner, ids, classes,
# texts, states, both rectangles), wait and its time-out, clicks (a button,
# a check box, a disabled and a hidden control refused, a click that opens a
# message box), settext, typing with xdotool into the control focused with
# the mouse, send, an ambiguous id refused, close and the exit code.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
wine_fresh_prefix "$TEST_NAME"
wiz_display
FIXTURE="$ZELVAN_BUILD/win/tools/wintree_fixture.exe"
[ -f "$WINTREE" ] && [ -f "$FIXTURE" ] || fail "wintree.exe or wintree_fixture.exe not built"

# Runs a command that must fail: sets RC and ERR (its stderr).
run_failing() {
  set +e
  "$@" >"$SCRATCH/out" 2>"$SCRATCH/err"
  RC=$?
  set -e
  ERR=$(tr -d '\r' <"$SCRATCH/err")
}
expect_failure() {  # rc message-part what -- command...
  local rc=$1 part=$2 what=$3; shift 4
  run_failing "$@"
  [ "$RC" = "$rc" ] || fail "$what: exit code $RC, expected $rc (stderr: $ERR)"
  case "$ERR" in *"$part"*) ;; *) fail "$what: stderr '$ERR' lacks '$part'" ;; esac
  echo "ok: $what"
}
# One dump line with the given kind and id (window lines: by class).
line_of() { awk -F'\t' -v k="$1" -v id="$2" '$1 == k && ($4 == id || $5 == id)' "$SCRATCH/dump.txt"; }
cols() { cut -f "$1"; }  # columns of a line

# ---- before the program runs -------------------------------------------------
expect_failure 1 'no visible window of class "WintreeFixture"' "wait times out without the window" -- \
  wintree wait --class WintreeFixture --timeout 300
expect_failure 2 "unknown command" "an unknown command is a usage error" -- wintree press --control 1
expect_failure 2 "give --control" "click without a control is a usage error" -- wintree click --class X

wiz_start "$FIXTURE"
wiz_wait --class WintreeFixture --control 101 >/dev/null || fail "the fixture's edit did not appear"
echo "ok: wait finds the window and its edit"

# ---- dump ----------------------------------------------------------------------
wintree dump > "$SCRATCH/dump.txt"
main=$(line_of window WintreeFixture)
page=$(line_of window WintreeFixturePage)
[ -n "$main" ] && [ -n "$page" ] || fail "dump lacks a window: $(cat "$SCRATCH/dump.txt")"
main_hwnd=$(cols 2 <<<"$main")
expect_eq "$(cols 3,4,6,7,8,9 <<<"$main")" $'0x0\t-\tWintree Fixture\t1\t1\t-' "main window: no owner, title, visible, enabled"
expect_eq "$(cols 3 <<<"$page")" "$main_hwnd" "the page window's owner is the main window"
expect_eq "$(cols 11 <<<"$page")" "20,150,320,230" "page rectangle relative to the owner's client area"
page_hwnd=$(cols 2 <<<"$page")
# kind parent id class text visible enabled checked screen relative
while IFS='|' read -r id want; do
  got=$(line_of control "$id" | grep -F "$main_hwnd" | cut -f 1,3-11 | sed "s/$main_hwnd/MAIN/")
  expect_eq "$got" "$(tr '|' '\t' <<<"$want")" "dump line of control $id"
done <<'EOF'
101|control|MAIN|101|Edit||1|1|-|110,90,310,114|10,10,210,34
102|control|MAIN|102|Button|Remember|1|1|0|320,90,440,114|220,10,340,34
104|control|MAIN|104|Static|idle|1|1|-|210,128,510,148|110,48,410,68
105|control|MAIN|105|Button|Locked|1|0|0|110,160,200,186|10,80,100,106
106|control|MAIN|106|Static|hidden|0|1|-|210,164,310,184|110,84,210,104
EOF
expect_eq "$(line_of control 201 | cut -f 3,5,6)" "$page_hwnd"$'\tButton\tNext' "the page's button belongs to the page window"
expect_eq "$(wintree dump --class WintreeFixturePage | cut -f 1,4 | tr '\t\n' ': ')" \
  "window:- control:201 control:202 control:300 " "dump --class keeps to that window"
expect_eq "$(wintree dump --title 'Wintree Fixture' | head -1 | cut -f 5)" "WintreeFixture" "dump --title"
expect_eq "$(wintree dump --class NoSuchClass | wc -l)" 0 "dump of a missing class prints nothing"

# ---- controls that cannot be used ----------------------------------------------
expect_failure 1 "control 105 is disabled" "click on a disabled button is refused" -- wintree click --control 105
expect_failure 1 "no visible control 106" "click on a hidden control is refused" -- wintree click --control 106
expect_failure 1 "2 controls match control 300" "an id on both windows is ambiguous" -- wintree get --control 300
expect_eq "$(wiz_get text --class WintreeFixturePage --control 300)" "page 300" "--class narrows the id"
expect_failure 1 "no control 999" "a missing control" -- wintree get --class WintreeFixture --control 999
expect_failure 1 'no visible control 202 with text "page two"' "wait for a text not there yet times out" -- \
  wintree wait --class WintreeFixturePage --control 202 --text "page two" --timeout 300

# ---- clicks, settext, send -------------------------------------------------------
wiz_click --class WintreeFixturePage --control 201
wiz_wait --class WintreeFixturePage --control 202 --text "page two" --timeout 3000
echo "ok: a click on the page's button reaches the page"
wiz_settext "set by tool" --control 101
wiz_click --control 103
expect_eq "$(wiz_get text --control 104)" "applied 1: set by tool" "settext, then Apply reads the edit"
wiz_settext $'tab\there' --control 101
expect_eq "$(wiz_get text --control 101)" 'tab\there' "a tab in a text is escaped"
wiz_settext "--dashes" --control 101
expect_eq "$(wiz_get text --control 101)" "--dashes" "a text after -- may start with dashes"
expect_eq "$(wiz_get checked --control 102)" 0 "the check box starts unchecked"
wiz_click --control 102
expect_eq "$(wiz_get checked --control 102)" 1 "a click checks the auto check box"
expect_eq "$(wintree send --control 102 0xF0 0 0)" 1 "send BM_GETCHECK returns the state"

# ---- typing into the control focused with the mouse --------------------------
wiz_settext "" --control 101
wiz_focus --class WintreeFixture --control 101
wiz_type "typed 42"
wiz_key Tab
expect_eq "$(wiz_get text --control 101)" "typed 42" "text typed into the edit clicked with the mouse"
wiz_screenshot fixture

# ---- a click that opens a message box ----------------------------------------
wiz_click --control 107
box=$(wiz_box_answer "Fixture Question" 6 | tr '\n' '|')
expect_eq "$box" "Keep the changes?|&Yes|&No|" "the box the click opened, answered Yes"
wiz_wait --control 104 --text "answer yes" --timeout 3000 >/dev/null
echo "ok: the answer reached the program"

# ---- close and the exit code -------------------------------------------------
wintree close --class WintreeFixture
expect_eq "$(wiz_exit_code 20)" 11 "exit code after close: 10 plus the checked box"
expect_failure 1 "no visible window" "click after the program ended" -- wintree click --control 103
