#!/usr/bin/env bash
# The installation-type and components pages on a drive without free space
# (drive Q: mapped to /proc): Typical is refused with message 96 and the
# type page stays; the components page's Next follows the selection (a
# click that clears Docs enables it, Space that ticks it again disables it
# at once, before any other click), and Next itself (Return) checks again
# and stays.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/components_project.sh"
wiz_display
components_pages "$SCRATCH/pages"
components_project "$SCRATCH" "intro:20 type:install_type components:components last:21 progress:progress done:22"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
INTRO=(--title "Zelvan Tree - Intro")
TYPE=(--title "Zelvan Tree - Type")
COMPONENTS=(--title "Zelvan Tree - Components")
LAST=(--title "Zelvan Tree - Last")
DONE=(--title "Zelvan Wizard - Done")
leave() { wiz_click "$@" >/dev/null 2>&1 || true; }
waitfor() { wiz_wait "$@" >/dev/null || { wiz_screenshot stuck; fail "no window $*"; }; }

# The tree's boxes, "STATE X Y" per line, from a screenshot.
boxes() {
  sleep 0.3
  import -window root -depth 8 "$SCRATCH/shot.ppm"
  python3 "$ZELVAN_ROOT/tests/lib/check_boxes.py" "$SCRATCH/shot.ppm" "$(wiz_get screen "${COMPONENTS[@]}" --control 10)"
}
states() { boxes | cut -d' ' -f1 | tr '\n' ' '; }
click_box() {  # n (1-based)
  local xy; xy=$(boxes | sed -n "${1}p" | cut -d' ' -f2,3)
  [ -n "$xy" ] || fail "no box $1"
  xdotool mousemove ${xy% *} ${xy#* } click 1
}
click_label() {  # n: on the item's text, right of its box
  local xy; xy=$(boxes | sed -n "${1}p" | cut -d' ' -f2,3)
  xdotool mousemove $(( ${xy% *} + 25 )) ${xy#* } click 1
}
digits() { tr -cd '0-9'; }

# ---- a drive without free space -----------------------------------------------------
wine_fresh_prefix "${TEST_NAME}_full"
components_drive /proc
wiz_start "$SCRATCH/setup.exe"
waitfor "${INTRO[@]}" --control 1
leave "${INTRO[@]}" --control 1
waitfor "${TYPE[@]}" --control 10
leave "${TYPE[@]}" --control 1
box=$(wiz_box_answer "Zelvan Tree Setup" 1) || { wiz_screenshot nobox; fail "no box for Typical without space"; }
grep -q "Not enough space for a typical installation." <<<"$box" || fail "the box said: $box"
waitfor "${TYPE[@]}" --control 12
echo "ok: Typical is refused without space, the type page stays"
wiz_click "${TYPE[@]}" --control 12 >/dev/null
leave "${TYPE[@]}" --control 1
waitfor "${COMPONENTS[@]}" --control 10
expect_eq "$(wiz_get enabled "${COMPONENTS[@]}" --control 1)" 0 "Next is disabled while Docs does not fit"
click_box 3
expect_eq "$(states)" "3 2 0 0 0 " "Docs cleared"
expect_eq "$(wiz_get enabled "${COMPONENTS[@]}" --control 1)" 1 "Next is enabled: the empty Core fits"
wiz_key space
expect_eq "$(states)" "1 2 1 0 0 " "Space ticks Docs again"
expect_eq "$(wiz_get enabled "${COMPONENTS[@]}" --control 1)" 0 "Next is disabled at once after Space"
# Return reaches the page as Next even while the button is disabled: Next
# checks the selection again and stays.
wiz_key Return
sleep 1
wiz_wait --timeout 100 "${COMPONENTS[@]}" --control 10 >/dev/null || fail "Next with Return left a page that does not fit"
wiz_wait --timeout 100 "${LAST[@]}" >/dev/null 2>&1 && fail "Return moved on to the last page"
echo "ok: Next refuses a selection that does not fit"
wintree close "${COMPONENTS[@]}" >/dev/null 2>&1 || true
echo "ok: Next follows the free space"
