#!/usr/bin/env bash
# "/D=" in an interactive setup, under Wine on a display of its own: a valid
# folder is what the destination page offers, and the installation goes
# there; an invalid one shows the destination page's message first and the
# page then offers the package's own folder.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
source "$ZELVAN_ROOT/tests/lib/standard_pages.sh"
wiz_display
wizard_project "$SCRATCH" "dest:7 progress:13"
standard_pages "$SCRATCH/pages"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
P=(--class ZIDialogTemplate --title "Destination Folder")
TITLE="Zelvan Wizard Setup"

# ---- a valid /D=: offered on the page, installed there --------------------------
wine_fresh_prefix "$TEST_NAME"
wiz_unmanaged_windows
wiz_start "$SCRATCH/setup.exe" '/D=C:\Other Place'
wiz_wait "${P[@]}" --control 10 >/dev/null || { wintree dump >&2; fail "no destination page"; }
expect_eq "$(wiz_get text "${P[@]}" --control 10)" 'C:\\Other Place\\' "the page offers the /D= folder"
wiz_leave "${P[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the installation ends with success"
[ -f "$WINEPREFIX/drive_c/Other Place/tool.exe" ] || fail "tool.exe is not in the /D= folder"
[ -d "$WINEPREFIX/drive_c/Zelvan Wizard" ] && fail "the package's own folder was used"

# ---- an invalid /D=: its message, then the package's folder ----------------------
wine_fresh_prefix "${TEST_NAME}_invalid"
wiz_unmanaged_windows
wiz_start "$SCRATCH/setup.exe" '/D=Q:\Nowhere'
box=$(wiz_box_answer "$TITLE" 1 30) || { wintree dump >&2; fail "no message for the invalid /D="; }
expect_eq "$(head -1 <<<"$box")" "The drive of the destination folder does not exist." "the destination page's message"
wiz_wait "${P[@]}" --control 10 >/dev/null || { wintree dump >&2; fail "no destination page after the message"; }
expect_eq "$(wiz_get text "${P[@]}" --control 10)" 'C:\\Zelvan Wizard' "the page offers the package's folder"
wiz_leave "${P[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the installation ends with success"
[ -f "$WINEPREFIX/drive_c/Zelvan Wizard/tool.exe" ] || fail "tool.exe is not in the package's folder"
