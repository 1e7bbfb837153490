#!/usr/bin/env bash
# The wizard on the painted background, under Wine on a display of its own:
# with the background on and page templates without WS_VISIBLE, the main
# window covers the work area, shows the gradient, and the pages are drawn
# on it (their controls are the main window's children, its messages reach
# the page): the bound edit, Next, the progress page and the last page work
# there as on pages of their own, and the setup ends with success.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
WIZARD_PAGE_STYLE=2147483648 wizard_project "$SCRATCH" "key:20 progress:13 done:21" '
[background]
enabled = true
gradient_top = "#000080"
gradient_bottom = "#000080"
gradient_middle = "#000080"
title = ""'
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
MAIN=(--class ZelvanInstaller)

wine_fresh_prefix "$TEST_NAME"
wiz_start "$SCRATCH/setup.exe"
wiz_wait "${MAIN[@]}" --control 100 >/dev/null || { wiz_screenshot nopage; fail "the first page did not appear on the main window"; }
wintree dump >"$SCRATCH/dump.txt"
main=$(awk -F'\t' '$1 == "window" && $5 == "ZelvanInstaller"' "$SCRATCH/dump.txt")
expect_eq "$(cut -f 10 <<<"$main")" "0,0,1024,768" "the main window covers the work area"
[ -z "$(awk -F'\t' '$1 == "window" && $5 == "ZIDialogTemplate"' "$SCRATCH/dump.txt")" ] || fail "a page window of its own"
expect_eq "$(wiz_get enabled "${MAIN[@]}" --control 1)" 0 "Next is disabled while the edit is empty"
wiz_screenshot background
expect_eq "$(convert "$SCRATCH/background.png" -format '%[hex:p{3,3}]|%[hex:p{1000,700}]' info:)" "000080|000080" \
  "the background's gradient is painted"
expect_eq "$(wiz_get text "${MAIN[@]}" --control 1)" "&Install" "the page on the main window got its initialisation"
wiz_focus "${MAIN[@]}" --control 100
wiz_type "on-main"
for _ in $(seq 30); do [ "$(wiz_get enabled "${MAIN[@]}" --control 1)" = 1 ] && break; sleep 0.1; done
expect_eq "$(wiz_get enabled "${MAIN[@]}" --control 1)" 1 "typing enables Next on the main window"
wiz_leave "${MAIN[@]}" --control 1
wiz_wait "${MAIN[@]}" --text "All done." >/dev/null || { wiz_screenshot stuck; fail "the last page did not appear"; }
[ -f "$WINEPREFIX/drive_c/Zelvan Wizard/tool.exe" ] || fail "the last page came before the installation"
wiz_leave "${MAIN[@]}" --text "&Finish"
expect_eq "$(wiz_exit_code 60)" 1 "the wizard on the background ends with success"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Wizard' FromPage)" "on-main" "the bound value reached the registry"
