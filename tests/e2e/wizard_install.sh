#!/usr/bin/env bash
# An interactive setup from its first page to its end, under Wine on a
# display of its own: a custom page with a required edit bound to a
# variable (Next enabled only once something is typed), the progress page
# that installs, a last custom page. The result equals the silent
# installation's (files, registry), the typed value reaches the registry,
# the exit code is success, and a recording plug-in sees the wizard's hooks
# in their order. Closing the main window after the installation ends with
# success and keeps what was installed.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
PLUGIN="$ZELVAN_BUILD/win/plugins/plugin_wizard.dll"
# The same package with and without the recording plug-in (whose
# EntryPoint7 would move a silent installation elsewhere).
wizard_project "$SCRATCH" "key:20 progress:13 done:21"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/plain.exe" >/dev/null
WIZARD_PLUGIN="plugin = \"$PLUGIN\"" wizard_project "$SCRATCH" "key:20 progress:13 done:21"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
KEY=(--class ZIDialogTemplate --title "Zelvan Wizard - Key")
DONE=(--class ZIDialogTemplate --title "Zelvan Wizard - Done")

# ---- the silent installation, for comparison -----------------------------------
wine_fresh_prefix "${TEST_NAME}_silent"
wine_run 120 "$SCRATCH/plain.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent installation"
silent=$(wizard_installed)
grep -q 'tool.exe' <<<"$silent" && grep -q 'Dir' <<<"$silent" || fail "the silent installation left: $silent"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Wizard' FromPage)" "" "silent: the variable keeps its empty value"

# ---- the wizard ----------------------------------------------------------------
# key, type, progress, last page, Finish
run_wizard() {  # exe key
  wiz_start "$1"
  wiz_wait "${KEY[@]}" --control 100 >/dev/null || fail "the first page did not appear"
  wiz_focus "${KEY[@]}" --control 100
  wiz_type "$2"
  wiz_leave "${KEY[@]}" --control 1
  wiz_wait "${DONE[@]}" --control 1 >/dev/null || { wiz_screenshot stuck; fail "the last page did not appear"; }
}
wine_fresh_prefix "${TEST_NAME}_plain"
run_wizard "$SCRATCH/plain.exe" "K-0000"
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the wizard ends with success"
expect_eq "$(wizard_installed)" "$silent" "the wizard installed what the silent setup installs"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Wizard' FromPage)" "K-0000" "the bound value reached the registry"

# With the recording plug-in: the hooks, Next's state and captions.
wine_fresh_prefix "$TEST_NAME"
mkdir -p "$WINEPREFIX/drive_c/plugin"
wiz_start "$SCRATCH/setup.exe"
wiz_wait "${KEY[@]}" --control 100 >/dev/null || fail "the first page did not appear"
expect_eq "$(wiz_get enabled "${KEY[@]}" --control 1)" 0 "Next is disabled while the required edit is empty"
expect_eq "$(wiz_get text "${KEY[@]}" --control 1)" "&Install" "Next reads install before the progress page"
expect_eq "$(wiz_get text "${KEY[@]}" --control 3)" "< &Back" "Back's caption from the language set"
expect_eq "$(wiz_get enabled "${KEY[@]}" --control 3)" 1 "Back stays enabled on a custom first page"
wiz_focus "${KEY[@]}" --control 100
wiz_type "K-1234"
for _ in $(seq 30); do [ "$(wiz_get enabled "${KEY[@]}" --control 1)" = 1 ] && break; sleep 0.1; done
expect_eq "$(wiz_get text "${KEY[@]}" --control 100)" "K-1234" "the typed key"
expect_eq "$(wiz_get enabled "${KEY[@]}" --control 1)" 1 "Next is enabled once the edit is filled"
wiz_leave "${KEY[@]}" --control 1

wiz_wait "${DONE[@]}" --control 1 >/dev/null || { wiz_screenshot stuck; fail "the last page did not appear"; }
expect_eq "$(wiz_get text "${DONE[@]}" --control 1)" "&Finish" "Next reads finish on the last page"
[ -f "$WINEPREFIX/drive_c/Zelvan Wizard/tool.exe" ] || fail "the last page came before the installation"
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the wizard with the plug-in ends with success"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Wizard' FromPage)" "K-1234" "the typed value reached the registry"
calls=$(tr -d '\r' <"$WINEPREFIX/drive_c/plugin/record.txt" | grep -o '^\(AdvancedEntry\|EntryPoint[0-9_]*\|EntryPointCustom .*type=[0-9]*\)' |
  sed 's/ window=[^ ]*//' | tr '\n' '|')
expect_eq "$calls" "AdvancedEntry|EntryPoint0|EntryPoint1|EntryPointCustom type=20|EntryPoint12|EntryPointCustom type=21|EntryPoint13|" \
  "the plug-in's hooks in the wizard's order"
grep -q '^EntryPoint1 window=00000000' <(tr -d '\r' <"$WINEPREFIX/drive_c/plugin/record.txt") &&
  fail "EntryPoint1 was given no main window"
echo "ok: the hooks get the main window"

# ---- closing the main window after the installation -----------------------------
wine_fresh_prefix "${TEST_NAME}_close"
run_wizard "$SCRATCH/plain.exe" "K-5678"
wintree close --class ZelvanInstaller >/dev/null || { wintree dump >&2; fail "no main window to close"; }
box=$(wiz_box_answer "Zelvan Wizard Setup" 6 20) || fail "no exit question on closing the main window"
expect_eq "$(head -1 <<<"$box")" "Leave the Zelvan wizard now?" "closing asks message 10's question"
expect_eq "$(wiz_exit_code 60)" 1 "closing after the installation ends with success"
expect_eq "$(wizard_installed)" "$silent" "closing after the installation keeps it"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Wizard' FromPage)" "K-5678" "the value of this run"
