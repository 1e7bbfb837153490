#!/usr/bin/env bash
# Leaving an interactive setup early, under Wine on a display of its own:
# Cancel asks message 10's question (the built-in one when the package
# leaves it empty) with the wizard title; No keeps the page, Yes ends with
# failure and leaves the prefix as it was. Cancel on a page after the
# installation ends quietly with success and keeps it. A wizard without a
# progress page installs nothing and ends with failure. Cancel on the
# progress page holds the run while it asks (the box's message loop would
# start it): No lets it run to the last page, Yes ends with failure and
# leaves the prefix as it was.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
KEY=(--class ZIDialogTemplate --title "Zelvan Wizard - Key")
DONE=(--class ZIDialogTemplate --title "Zelvan Wizard - Done")
TITLE="Zelvan Wizard Setup"

build() {  # name pages [extra]
  mkdir -p "$SCRATCH/$1"
  wizard_project "$SCRATCH/$1" "$2" "${3:-}"
  "$BUILDER" "$SCRATCH/$1/p.toml" -o "$SCRATCH/$1/setup.exe" >/dev/null
}
# The prefix as a user would see it: its files (the temporary folders left
# out) and the product's registry key.
state() {
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune -o -print | sort)
  # Through a file: the first Wine program of a fresh prefix leaves the
  # system's own programs running, and they would hold a pipe open.
  "$WINE" reg query 'HKCU\Software\Zelvan Wizard' </dev/null >"$SCRATCH/reg.txt" 2>&1 || true
  tr -d '\r' <"$SCRATCH/reg.txt"
}
running() { [ ! -f "$WIZ_RC_FILE" ]; }

build full "key:20 progress:13 done:21"
WIZARD_MESSAGE10="" build silent10 "key:20 progress:13 done:21"
build noprogress "key:20 done:21"
# A run long enough to be caught on its page: 1500 small files.
many=""
for i in $(seq 1500); do many+=$'\n[[files]]\nsource = "src/readme.txt"\ntarget = "<InstallDir>\\\\many\\\\f'$i'.txt"'; done
build many "key:20 progress:13 done:21" "$many"
PROGRESS=(--class ZIDialogTemplate --title "Installing")

# ---- Cancel, No, Cancel, Yes on the first page ----------------------------------
wine_fresh_prefix "$TEST_NAME"
before=$(state)
wiz_start "$SCRATCH/full/setup.exe"
wiz_wait "${KEY[@]}" --control 2 >/dev/null || fail "the first page did not appear"
wiz_click "${KEY[@]}" --control 2 >/dev/null
box=$(wiz_box_answer "$TITLE" 7 20) || fail "no question titled '$TITLE' after Cancel"
expect_eq "$(sed -n 1p <<<"$box")" "Leave the Zelvan wizard now?" "the question is message 10"
expect_eq "$(sed -n 2,3p <<<"$box" | tr '\n' '|')" "&Yes|&No|" "a Yes/No box"
sleep 1
running || fail "No ended the setup"
expect_eq "$(wiz_get visible "${KEY[@]}" --control 100)" 1 "No: the page stays"
expect_eq "$(wiz_get enabled "${KEY[@]}" --control 2)" 1 "No: the page is enabled again"
wiz_click "${KEY[@]}" --control 2 >/dev/null
wiz_box_answer "$TITLE" 6 20 >/dev/null || fail "no question after the second Cancel"
expect_eq "$(wiz_exit_code 60)" 0 "Yes ends the setup with failure"
expect_eq "$(state)" "$before" "a cancelled setup leaves the prefix as it was"

# ---- message 10 empty: the built-in question ------------------------------------
wine_fresh_prefix "${TEST_NAME}_builtin"
wiz_start "$SCRATCH/silent10/setup.exe"
wiz_click "${KEY[@]}" --control 2 >/dev/null
box=$(wiz_box_answer "$TITLE" 6 20) || fail "no question with message 10 empty"
expect_eq "$(sed -n 1p <<<"$box")" "Do your really want to exit setup?" "without message 10 the built-in question"
expect_eq "$(wiz_exit_code 60)" 0 "Yes ends with failure"

# ---- Cancel after the installation: a quiet end that keeps it --------------------
wine_fresh_prefix "${TEST_NAME}_after"
wiz_start "$SCRATCH/full/setup.exe"
wiz_focus "${KEY[@]}" --control 100
wiz_type "after"
wiz_leave "${KEY[@]}" --control 1
wiz_wait "${DONE[@]}" --control 2 >/dev/null || fail "the last page did not appear"
wiz_click "${DONE[@]}" --control 2 >/dev/null
wiz_box_answer "$TITLE" 6 20 >/dev/null || fail "no question on the last page"
expect_eq "$(wiz_exit_code 60)" 1 "Cancel after the installation ends with success"
[ -f "$WINEPREFIX/drive_c/Zelvan Wizard/docs/readme.txt" ] || fail "Cancel after the installation removed it"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Wizard' FromPage)" "after" "the installation stays"

# ---- no progress page: nothing installed, failure --------------------------------
wine_fresh_prefix "${TEST_NAME}_noprogress"
before=$(state)
wiz_start "$SCRATCH/noprogress/setup.exe"
wiz_focus "${KEY[@]}" --control 100
wiz_type "x"
expect_eq "$(wiz_get text "${KEY[@]}" --control 1)" "&Next >" "Next keeps its caption with no progress page next"
wiz_leave "${KEY[@]}" --control 1
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 0 "a wizard that installed nothing ends with failure"
expect_eq "$(state)" "$before" "nothing was installed"

# ---- Cancel on the progress page ------------------------------------------------
to_progress() {  # exe args...
  wiz_start "$@"
  wiz_focus "${KEY[@]}" --control 100
  wiz_type "p"
  wiz_leave "${KEY[@]}" --control 1
  wiz_click "${PROGRESS[@]}" --control 2 >/dev/null || fail "no Cancel on the progress page"
}
wine_fresh_prefix "${TEST_NAME}_progress_no"
to_progress "$SCRATCH/many/setup.exe"
box=$(wiz_box_answer "$TITLE" 7 20) || fail "no question after Cancel on the progress page"
expect_eq "$(sed -n 1p <<<"$box")" "Leave the Zelvan wizard now?" "the progress page asks message 10"
wiz_wait "${DONE[@]}" --control 1 >/dev/null || fail "after No the run did not reach the last page"
expect_eq "$(ls "$WINEPREFIX/drive_c/Zelvan Wizard/many" | wc -l)" 1500 "after No the run installs everything"
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "after No the setup ends with success"

wine_fresh_prefix "${TEST_NAME}_progress_yes"
before=$(state)
to_progress "$SCRATCH/many/setup.exe" "/LOG=$(wine_path "$SCRATCH/progress_yes.log")"
wiz_box_answer "$TITLE" 6 20 >/dev/null || fail "no question after Cancel on the progress page"
expect_eq "$(wiz_exit_code 60)" 0 "Yes on the progress page ends with failure"
expect_eq "$(state)" "$before" "Cancel on the progress page leaves the prefix as it was"
log=$(tr -d '\r' <"$SCRATCH/progress_yes.log")
grep -q '^wizard: cancelled on the progress page' <<<"$log" || fail "the run log has no cancel: $log"
grep -q '^uninstall log: written' <<<"$log" && fail "the run went on to its end while the question was up"
echo "ok: the run did not go on to its end under the question"
