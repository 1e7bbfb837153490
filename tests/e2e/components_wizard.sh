#!/usr/bin/env bash
# The installation-type and components pages under Xvfb:
# - Typical skips the components page forward and back;
# - the tree's check images, read by their pixels on the screen: Program
#   ticked, Core fixed, Docs ticked, Extras and Samples clear at first; a
#   click on Docs' box clears it and leaves Program partly ticked; Space on
#   Samples ticks it and Extras, and the space figures follow at once;
# - exactly the selected files are installed and the component variables
#   and <IT_Type> reach the registry.
# (A drive without free space: components_nospace.sh.)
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

# ---- a drive with room ------------------------------------------------------------
wine_fresh_prefix "$TEST_NAME"
mkdir -p "$WINEPREFIX/drive_c/q"
components_drive "$WINEPREFIX/drive_c/q"
wiz_start "$SCRATCH/setup.exe"
waitfor "${INTRO[@]}" --control 1
leave "${INTRO[@]}" --control 1
waitfor "${TYPE[@]}" --control 10
expect_eq "$(wiz_get checked "${TYPE[@]}" --control 10)" 1 "Typical is ticked at first"
leave "${TYPE[@]}" --control 1
waitfor "${LAST[@]}" --control 3
echo "ok: Typical skips the components page forward"
leave "${LAST[@]}" --control 3
waitfor "${TYPE[@]}" --control 12
echo "ok: and back"
wiz_click "${TYPE[@]}" --control 12 >/dev/null
leave "${TYPE[@]}" --control 1
waitfor "${COMPONENTS[@]}" --control 10
expect_eq "$(states)" "1 2 1 0 0 " "the first states: Program, Core (fixed), Docs, Extras, Samples"
click_box 3
expect_eq "$(states)" "3 2 0 0 0 " "a click on Docs' box clears it; Program is partly ticked"
free=$(wiz_get text "${COMPONENTS[@]}" --control 25 | digits)
left=$(wiz_get text "${COMPONENTS[@]}" --control 26 | digits)
[ $((free - left)) -le 1 ] || fail "with nothing but the empty Core, free $free and left $left differ"
click_label 5
wiz_key space
expect_eq "$(states)" "3 2 0 1 1 " "Space ticks Samples and with it Extras"
left=$(wiz_get text "${COMPONENTS[@]}" --control 26 | digits)
case $((free - left)) in 200|201) echo "ok: the space left follows Space at once (200 K)" ;;
  *) fail "after Space: free $free, left $left" ;; esac
leave "${COMPONENTS[@]}" --control 1
waitfor "${LAST[@]}" --control 1
leave "${LAST[@]}" --control 1
waitfor "${DONE[@]}" --control 1
leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the wizard ends with success"
expect_eq "$(components_installed "$WINEPREFIX/drive_c/q/Zelvan Tree")" "core.txt samples.txt " "exactly the selected files"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Tree' Docs)" 0 "<II_Program_Docs>"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Tree' Samples)" 1 "<II_Extras_Samples>"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Tree' Type)" 4 "<IT_Type> of Custom"

