#!/usr/bin/env bash
# The system information report's operating-system row on posed systems,
# and the saved file (docs/prerequisites.md, "The system information
# report"). tools/report_probe.exe collects the report with the runtime's
# own code and saves it as the system-information page does; the package
# allows Windows 95 from build 1100 ("OSR2") and the NT family from XP SP2:
#  - posed as 98 (4.10.2222): "Windows 98  (4.10.2222)", passing (the 95
#    rule compares build numbers only);
#  - posed as XP with service pack 1, then 2 (the "CSDVersion" number of
#    the Windows key): failing, then passing;
#  - posed as 2003: passing (a minor version above the required one);
#  - each report is saved in the documents folder with the next number, laid
#    out in columns.
source "$(dirname "$0")/../lib/e2e.sh"
PROBE="$ZELVAN_BUILD/win/tools/report_probe.exe"
WINKEY='HKLM\System\CurrentControlSet\Control\Windows'
wine_fresh_prefix "$TEST_NAME"
DOCS="$WINEPREFIX/drive_c/docs"
mkdir -p "$DOCS"

# probe VERSION CSD: the report posed as VERSION with CSDVersion CSD.
probe() {
  wine_pose "$1"
  wine_reg_set "$WINKEY" CSDVersion REG_DWORD "$2"
  set +e
  timeout 60 "$WINE" "$PROBE" 0x1 0x5 1100 5 1 2 'C:\docs' </dev/null 2>/dev/null | tr -d '\r' > "$SCRATCH/out.txt"
  rc=${PIPESTATUS[0]}
  set -e
  expect_eq "$rc" 0 "$1: the report is saved"
}
row() { sed -n 3p "$SCRATCH/out.txt"; }
counts() { sed -n 2p "$SCRATCH/out.txt"; }
tab=$'\t'

probe win98 0
expect_eq "$(row)" "${tab}Windows 98  (4.10.2222)${tab}Win 95 (OSR2)/XP SP2${tab}" "98: the row"
expect_eq "$(counts)" "failures=0 warnings=0" "98: passes the 95 rule by its build number"
expect_eq "$(sed -n 1p "$SCRATCH/out.txt")" 'C:\docs\sysinfo.txt' "the first report: sysinfo.txt"

probe winxp 0x100
expect_eq "$(row)" "${tab}Windows XP SP1${tab}Win 95 (OSR2)/XP SP2${tab}" "XP SP1: the row"
expect_eq "$(counts)" "failures=1 warnings=0" "XP SP1: below SP2 fails"
expect_eq "$(sed -n 1p "$SCRATCH/out.txt")" 'C:\docs\sysinfo1.txt' "the second report: sysinfo1.txt"

probe winxp 0x200
expect_eq "$(row)" "${tab}Windows XP SP2${tab}Win 95 (OSR2)/XP SP2${tab}" "XP SP2: the row"
expect_eq "$(counts)" "failures=0 warnings=0" "XP SP2: passes"

probe win2003 0
expect_eq "$(row)" "${tab}Windows 2003${tab}Win 95 (OSR2)/XP SP2${tab}" "2003: the row"
expect_eq "$(counts)" "failures=0 warnings=0" "2003: a higher minor version passes"

saved=$(tr -d '\r' < "$DOCS/sysinfo.txt")
pad=$(printf '%22s' '')
# The verdict is an empty text here: the third column is padded to 86.
expect_eq "$saved" "$(printf '%-54s%-32s' "${pad}Windows 98  (4.10.2222)" "Win 95 (OSR2)/XP SP2")" \
  "the saved columns at 22, 54 and 86"
expect_eq "$(ls "$DOCS")" "$(printf 'sysinfo.txt\nsysinfo1.txt\nsysinfo2.txt\nsysinfo3.txt')" "four reports, none overwritten"
echo PASS
