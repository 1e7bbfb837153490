#!/usr/bin/env bash
# The system-information page and the prerequisite step in an interactive
# setup, under Wine posed as XP SP2 on a display of its own
# (docs/prerequisites.md, "The system-information page"). The package
# collects the report (operating system and memory rows), lists the
# system-information page and the progress page, and carries a .NET
# Framework 1.1 installer (a fixture that records its command line; the
# fresh prefix has no framework).
#  1. A memory minimum no machine has, and the test plug-in that adds two
#     rows with one failure and two warnings: the page is shown with the
#     column labels, the rows of the report (the plug-in's too, although
#     the navigation collected the report before the page existed), the
#     summary for failures and warnings in red; Save writes the report into
#     the documents folder and says where; Next asks message 178 (owned by
#     the page), Yes runs the installer, the installation completes.
#  2. Every requirement met and no plug-in: the page is passed over; the
#     question comes at the progress page, and No ends the setup with
#     nothing installed and the installer never started.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
source "$ZELVAN_ROOT/tests/lib/standard_pages.sh"
wiz_display
RECORD="$ZELVAN_BUILD/win/tools/record_start.exe"
PLUGIN="$ZELVAN_BUILD/win/tools/report_rows.dll"
WINKEY='HKLM\System\CurrentControlSet\Control\Windows'
T=$'\t'

# project DIR MIN_RAM [PLUGIN-LINE]
project() {
  WIZARD_PLUGIN=${3:-} wizard_project "$SCRATCH/$1" "sysinfo:5 progress:13" "
[setup]
collect_system_info = true

[options]
slideshow_progress_at_bottom = true

[system_check]
rows = [\"os\", \"memory\"]
allowed_systems = [\"nt\"]
min_nt_major = 5
min_nt_minor = 1
min_ram_mb = $2

[[prerequisite]]
component = \"dotnet\"
version = \"1.1\"
file = \"src/dotnetfx.exe\"
"
  cp "$RECORD" "$SCRATCH/$1/src/dotnetfx.exe"
  python3 "$PAGE_TEMPLATE" "$SCRATCH/$1/pages/sysinfo.bin" /dev/stdin <<'J'
{"caption": "tpl", "controls": [
  {"kind": 1, "id": 10, "x": 20, "y": 6, "width": 90, "height": 16, "text": "tpl"},
  {"kind": 1, "id": 11, "x": 115, "y": 6, "width": 90, "height": 16, "text": "tpl"},
  {"kind": 1, "id": 12, "x": 210, "y": 6, "width": 90, "height": 16, "text": "tpl"},
  {"kind": 1, "id": 13, "x": 305, "y": 6, "width": 90, "height": 16, "text": "tpl"},
  {"kind": 7, "id": 15, "x": 20, "y": 26, "width": 380, "height": 120, "style": 1352728705},
  {"kind": 1, "id": 14, "x": 20, "y": 152, "width": 380, "height": 40, "text": "tpl summary"},
  {"kind": 2, "id": 4, "x": 20, "y": 205, "width": 75, "height": 23, "style": 1342242816, "text": "tpl save"},
  {"kind": 2, "id": 3, "x": 150, "y": 205, "width": 75, "height": 23, "style": 1342242816, "text": "tpl back"},
  {"kind": 2, "id": 1, "x": 230, "y": 205, "width": 75, "height": 23, "style": 1342242817, "text": "tpl next"},
  {"kind": 2, "id": 2, "x": 320, "y": 205, "width": 75, "height": 23, "style": 1342242816, "text": "tpl cancel"}]}
J
  "$BUILDER" "$SCRATCH/$1/p.toml" -o "$SCRATCH/$1.exe" >/dev/null || fail "build $1"
}
mkdir -p "$SCRATCH/plugin"
cp "$PLUGIN" "$SCRATCH/plugin/report_rows.dll"
project failing 1000000 'plugin = "../plugin/report_rows.dll"'
project met 1

P=(--class ZIDialogTemplate)
field() { wiz_get "$1" "${P[@]}" --control "$2"; }
Q178="Setup will now install .NET Framework 1.1, which this program needs. Do you want to continue?"
# question [SECONDS]: waits until the box shows message 178 (the box sets
# its text while it opens).
question() {
  WIZ_TIMEOUT=$(( ${1:-10} * 1000 )) wiz_wait --class '#32770' --title "Zelvan Wizard Setup" --control 0xFFFF --text "$Q178" \
    >/dev/null || { wintree dump >&2; fail "no prerequisite question (message 178)"; }
}
export RECORD_START_LOG='C:\rec\started.txt'
start() {  # name
  wine_fresh_prefix "${TEST_NAME}_$1"
  wiz_unmanaged_windows
  wine_pose winxp
  wine_reg_set "$WINKEY" CSDVersion REG_DWORD 0x200
  C="$WINEPREFIX/drive_c"
  mkdir -p "$C/rec"
  # The documents folder of the prefix links to the home folder: the saved
  # report goes into a folder of the prefix instead.
  local d
  for d in "$C"/users/*/Documents; do [ -L "$d" ] && rm "$d" && mkdir "$d"; done
  wiz_start "$SCRATCH/$1.exe" '/LOG=C:\rec\run.log'
}
log() { tr -d '\r' <"$C/rec/run.log"; }

# ---- 1. a requirement fails: the page ------------------------------------------------
start failing
wiz_wait "${P[@]}" --title "System Information" --control 15 >/dev/null || { wintree dump >&2; fail "no system-information page"; }
expect_eq "$(field text 10)|$(field text 11)|$(field text 12)|$(field text 13)|$(field text 4)|$(field text 1)" \
  "Description|Found|Required|Result|&Save...|&Install" "the column labels, the save caption, Next before the progress page"
items=$(wintree items "${P[@]}" --control 15) || fail "the list box cannot be read"
ram=$(sed -n 2p <<<"$items")
[[ "$ram" =~ ^RAM:\\t[0-9]+\ MB\\t1000000\ MB\\tNo$ ]] || fail "the memory row: $ram"
expect_eq "$(sed -n '1p;3,$p' <<<"$items" | tr '\n' '|')" \
  'Operating system\tWindows XP SP2\tWin XP\tYes|Plug-in check\tfound\trequired\tNo|Second plug-in row|' \
  "the operating-system row and the plug-in's rows, collected by the navigation without the page's list box"
expect_eq "$(field text 14)" \
  "Your computer does not meet the requirements of Zelvan Wizard, and some could not be checked." \
  "the summary for failures and warnings"
wiz_screenshot sysinfo
IFS=, read -r l t r b <<<"$(field screen 14)"
red=$(convert "$SCRATCH/sysinfo.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -fill black +opaque '#FF0000' \
  -fill white -opaque '#FF0000' -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$red" -gt 20 ] || fail "the summary is not drawn in red ($red red pixels)"
echo "ok: the summary is drawn in red ($red pixels)"
page=$(wintree dump "${P[@]}" | awk -F'\t' '$1 == "window" {print $2; exit}')

wiz_click "${P[@]}" --control 4 >/dev/null
saved=$(wiz_box_answer "Zelvan Wizard Setup" 1 10) || fail "no message after saving"
path=$(sed -n 's/^The system information report was saved to \(.*\)\.$/\1/p' <<<"$saved")
[[ "$path" == *'\sysinfo.txt' ]] || fail "the save message: $saved"
file=$(echo "$C"/users/*/Documents/sysinfo.txt)
[ -f "$file" ] || fail "no sysinfo.txt in the documents folder"
report=$(tr -d '\r' <"$file")
expect_eq "$(sed -n 1p <<<"$report")" "$(printf '%-22s%-32s%-32sYes' 'Operating system' 'Windows XP SP2' 'Win XP')" \
  "the saved report in columns"
expect_eq "$(sed -n 4p <<<"$report")" "Second plug-in row" "the plug-in's rows saved too"
echo "ok: the report saved as $path"

wiz_leave "${P[@]}" --control 1
question
owner=$(wintree dump --class '#32770' | awk -F'\t' '$1 == "window" {print $3; exit}')
expect_eq "$owner" "$page" "the question is owned by the page being left"
box=$(wiz_box_answer "Zelvan Wizard Setup" 6 10) || fail "no prerequisite question to answer"
expect_eq "$(sed -n 2,3p <<<"$box" | tr '\n' '|')" "&Yes|&No|" "message 178 with Yes and No"
WIZ_TIMEOUT=30000 wiz_wait "${P[@]}" --title "Zelvan Wizard - Installing" >/dev/null 2>&1 || true
expect_eq "$(wiz_exit_code 60)" 1 "the wizard installs and ends with success"
grep -q '^cmd="[^"]*\\qzt[^"\\]*\.EXE"$' <(tr -d '\r' <"$C/rec/started.txt") ||
  { cat "$C/rec/started.txt"; fail "the carried installer did not run"; }
echo "ok: the carried installer ran after Yes"
[ -f "$C/Zelvan Wizard/tool.exe" ] || fail "the product was not installed"
expect_eq "$(log | grep -c 'show page of type 5')" 1 "the page shown once"

# ---- 2. every requirement met: passed over; No ends the setup ------------------------
start met
question 30
wiz_box_answer "Zelvan Wizard Setup" 7 10 >/dev/null || fail "no prerequisite question to answer"
echo "ok: the question at the progress page"
rc=$(wiz_exit_code 60)
[ "$rc" != 1 ] || fail "No to message 178 still ended with success"
grep -q 'system report: failures 0' <(log) && grep -q 'system report: warnings 0' <(log) ||
  { log; fail "the report was not collected, or counted something"; }
[ "$(log | grep -c 'show page of type')" = 0 ] || { log; fail "a page was shown"; }
echo "ok: the system-information page passed over, the question came before any page"
[ -s "$C/rec/started.txt" ] && fail "the installer ran after No"
[ -d "$C/Zelvan Wizard" ] && fail "something was installed after No"
echo PASS
