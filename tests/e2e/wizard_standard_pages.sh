#!/usr/bin/env bash
# The standard pages in one interactive setup, under Wine on a display of
# its own: welcome, license (an RTF text for the English set and one for
# any language, the accept box required), destination, summary, progress
# and finish with the launch option. Each page's controls (texts, visible,
# enabled, checked) are compared with the table below; the wizard is
# walked forward and back; the destination refuses an empty path, a path
# without a drive, a doubled backslash, a missing drive and a bad character
# with their messages and keeps the user on the page, and a refused folder
# left with Back is not kept; the finish page launches the program; what
# is installed equals the silent installation's.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
source "$ZELVAN_ROOT/tests/lib/standard_pages.sh"
wiz_display
wizard_project "$SCRATCH" "welcome:2 license:3 dest:7 summary:11 progress:13 finish:12" '
[options]
launch_program_at_end = true
launch_program_checked = true

[finish]
program = "\"C:\\windows\\system32\\cmd.exe\" /c echo launched> C:\\launched.txt"

[setup]
license_accept_caption = true
'
standard_pages "$SCRATCH/pages"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
printf '{\\rtf1\\ansi Zelvan {\\b license} terms in English.\\par}' >"$SCRATCH/en.rtf"
printf 'Terms for any language.' >"$SCRATCH/any.txt"
standard_texts "$SCRATCH/setup.exe" license "0:$SCRATCH/any.txt" "0x409:$SCRATCH/en.rtf"
P=(--class ZIDialogTemplate)
TITLE="Zelvan Wizard Setup"

# ---- the silent installation, for comparison -----------------------------------
wine_fresh_prefix "${TEST_NAME}_silent"
wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent installation"
silent=$(wizard_installed)
grep -q 'tool.exe' <<<"$silent" || fail "the silent installation left: $silent"

# One line per control of the page (the page itself first, id "-"):
# id, text, visible, enabled, checked; compared with the expected table.
page_dump() { wintree dump "${P[@]}" | awk -F'\t' '{print $4 "\t" $6 "\t" $7 "\t" $8 "\t" $9}' | sort -t$'\t' -k1,1; }
expect_page() {  # name title, then the expected table on stdin
  local name=$1 title=$2 want got
  wiz_wait "${P[@]}" --title "$title" >/dev/null || { wintree dump >&2; fail "no page \"$title\" ($name)"; }
  want=$(sort -t$'\t' -k1,1)
  got=$(page_dump)
  if [ "$got" != "$want" ]; then
    wiz_screenshot "$name"
    diff <(echo "$want") <(echo "$got") >&2
    fail "the $name page differs from its table (-want +got)"
  fi
  echo "ok: the $name page"
}
T=$'\t'
next() { wiz_click "${P[@]}" --control 1 >/dev/null; }
back() { wiz_click "${P[@]}" --control 3 >/dev/null; }

WELCOME=$(cat <<X
-${T}Welcome${T}1${T}1${T}-
10${T}Welcome to the Zelvan Wizard Setup Wizard. This wizard installs Zelvan Wizard on your computer.${T}1${T}1${T}-
11${T}It is recommended that you close all other applications before you continue.${T}1${T}1${T}-
12${T}Click Next to continue, or Cancel to exit the setup.${T}1${T}1${T}-
13${T}tpl 13${T}1${T}1${T}-
14${T}tpl 14${T}1${T}1${T}-
1${T}&Next >${T}1${T}1${T}0
2${T}Cancel${T}1${T}1${T}0
3${T}< &Back${T}1${T}0${T}0
X
)
license_table() {  # accept-box state, Next enabled
  cat <<X
-${T}License Agreement${T}1${T}1${T}-
10${T}Please read the following license agreement carefully.${T}1${T}1${T}-
11${T}Do you accept all the terms of the license agreement?${T}1${T}1${T}-
12${T}Zelvan license terms in English.${T}1${T}1${T}-
13${T}I accept the agreement${T}1${T}1${T}$1
100${T}Print${T}1${T}1${T}0
1${T}Yes${T}1${T}$2${T}0
2${T}Cancel${T}1${T}1${T}0
3${T}< &Back${T}1${T}1${T}0
X
}
destination_table() {  # the edit's text
  cat <<X
-${T}Destination Folder${T}1${T}1${T}-
10${T}$1${T}1${T}1${T}-
30${T}Setup will install Zelvan Wizard into the following folder.${T}1${T}1${T}-
31${T}To install into a different folder, click Browse and select another folder. The default folder is Zelvan Wizard.${T}1${T}1${T}-
32${T}Click Next to continue.${T}1${T}1${T}-
4${T}B&rowse...${T}1${T}1${T}0
1${T}&Next >${T}1${T}1${T}0
2${T}Cancel${T}1${T}1${T}0
3${T}< &Back${T}1${T}1${T}0
X
}

# ---- forward and back ----------------------------------------------------------
wine_fresh_prefix "$TEST_NAME"
wiz_unmanaged_windows
wiz_start "$SCRATCH/setup.exe"
expect_page welcome "Welcome" <<<"$WELCOME"
page_screenshot page-welcome
next
expect_page license "License Agreement" < <(license_table 0 0)
wiz_click "${P[@]}" --control 13 >/dev/null
expect_page "license (accepted)" "License Agreement" < <(license_table 1 1)
page_screenshot page-license
back
expect_page "welcome (back)" "Welcome" <<<"$WELCOME"
next
expect_page "license (again)" "License Agreement" < <(license_table 0 0)
wiz_click "${P[@]}" --control 13 >/dev/null
next
expect_page destination "Destination Folder" < <(destination_table 'C:\\Zelvan Wizard')
page_screenshot page-destination

# ---- the destination's refusals --------------------------------------------------
while IFS='#' read -r typed message; do
  wiz_settext "$typed" "${P[@]}" --control 10 >/dev/null
  next
  box=$(wiz_box_answer "$TITLE" 1 10) || { wintree dump >&2; fail "no message for \"$typed\""; }
  expect_eq "$(head -1 <<<"$box")" "$message" "the refusal of \"$typed\""
  wiz_wait "${P[@]}" --title "Destination Folder" --control 10 >/dev/null || fail "\"$typed\" left the page"
done <<'X'
#Please enter a destination folder.
Zelvan Wizard#The destination folder must be a full path with a drive letter, such as C:\Program Files.
C:\Zelvan\\Wizard#The destination folder contains two backslashes in a row.
Q:\Zelvan Wizard#The drive of the destination folder does not exist.
C:\Zel|van#The destination folder contains a character that is not allowed in a folder name.
X
# A refused folder left with Back is not kept.
wiz_settext 'Q:\Elsewhere' "${P[@]}" --control 10 >/dev/null
back
wiz_wait "${P[@]}" --title "License Agreement" >/dev/null || fail "Back did not leave the destination page"
wiz_click "${P[@]}" --control 13 >/dev/null
next
expect_page "destination (after a refused folder)" "Destination Folder" < <(destination_table 'C:\\Zelvan Wizard')
# Typed without its backslash: stored with one.
wiz_settext 'C:\Zelvan Wizard' "${P[@]}" --control 10 >/dev/null
next

# ---- summary, installation, finish --------------------------------------------------
wiz_wait "${P[@]}" --title "Ready to Install" --control 10 >/dev/null || { wintree dump >&2; fail "no summary page"; }
summary=$(wiz_get text "${P[@]}" --control 10)
eq='====================================='
expect_eq "$summary" "Setup now has all the information it needs.\\r\\n$eq\\r\\n\\r\\nSpace required: 0 KB\\r\\nSpace available: $(sed -n 's/.*Space available: \([0-9][0-9,.]* [KMGT]B\)\\r.*/\1/p' <<<"$summary")\\r\\n\\r\\nDestination folder:\\r\\nC:\\\\Zelvan Wizard\\\\\\r\\n" "the summary text"
grep -q 'Space available: [0-9]' <<<"$summary" || fail "no free space in the summary: $summary"
expect_eq "$(wiz_get text "${P[@]}" --control 1)" "&Install" "Next reads install on the summary page"
expect_eq "$(wiz_get enabled "${P[@]}" --control 3)" 1 "Back on the summary page"
page_screenshot page-summary
next

FINISH=$(cat <<X
-${T}Setup Complete${T}1${T}1${T}-
10${T}Zelvan Wizard has been installed on your computer.${T}1${T}1${T}-
11${T}The computer must be restarted to complete the installation.${T}0${T}1${T}-
20${T}Yes, restart the computer now${T}0${T}1${T}0
21${T}No, I will restart the computer later${T}0${T}1${T}0
22${T}Launch the program${T}1${T}1${T}1
23${T}Show the readme file${T}0${T}1${T}0
70${T}Run the second program${T}0${T}1${T}0
12${T}Click Finish to close the setup.${T}1${T}1${T}-
1${T}&Finish${T}1${T}1${T}0
2${T}Cancel${T}1${T}1${T}0
3${T}< &Back${T}1${T}1${T}0
X
)
WIZ_TIMEOUT=60000 expect_page finish "Setup Complete" <<<"$FINISH"
[ -f "$WINEPREFIX/drive_c/Zelvan Wizard/tool.exe" ] || fail "the finish page came before the installation"
[ -f "$WINEPREFIX/drive_c/launched.txt" ] && fail "the program ran before Finish"
page_screenshot page-finish
wiz_click_last "${P[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the wizard ends with success"
for _ in $(seq 50); do [ -f "$WINEPREFIX/drive_c/launched.txt" ] && break; sleep 0.1; done
[ -f "$WINEPREFIX/drive_c/launched.txt" ] || fail "Finish with the launch box ticked did not run the program"
echo "ok: the finish page launched the program"
expect_eq "$(wizard_installed)" "$silent" "the wizard installed what the silent setup installs"
