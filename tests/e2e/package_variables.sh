#!/usr/bin/env bash
# Sourced variables from a project file through the builder and the
# runtime's table-of-contents reader to their values on the target: an INI
# file, registry values of the prefix (HKLM and HKCU), and file searches on
# its disk, each read once on first use; constants, self-reference and the
# table order of pass 3.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
TESTS="$ZELVAN_BUILD/win/win-tests.exe"
C="$WINEPREFIX/drive_c"

mkdir -p "$C/zvtest/data/.cache" "$C/zvtest/data/deep/er" "$C/zvtest/other"
printf '[Main]\r\nVersion=4.2\r\nZero=0\r\nEmpty=\r\nCount=17\r\n' > "$C/zvtest/app.ini"
echo x > "$C/zvtest/data/deep/er/Marker.DLL"
echo x > "$C/zvtest/data/.cache/hidden.dat"
wine_reg_set 'HKLM\Software\ZelvanVarTest' Str12 REG_SZ 12
wine_reg_set 'HKLM\Software\ZelvanVarTest' Path REG_SZ 'C:\Vendor\App'
wine_reg_set 'HKCU\Software\ZelvanVarTest' Seven REG_DWORD 7

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Variables"
[[variable]]
name = "<IniVersion>"
source = "ini"
file = "C:\\zvtest\\app.ini"
section = "Main"
key = "Version"
default = "none"
[[variable]]
name = "<IniZeroExists>"
kind = "number"
source = "ini"
file = "C:\\zvtest\\app.ini"
section = "Main"
key = "Zero"
test_exists = true
[[variable]]
name = "<IniEmptyExists>"
kind = "number"
source = "ini"
file = "C:\\zvtest\\app.ini"
section = "Main"
key = "Empty"
test_exists = true
[[variable]]
name = "<IniMissingExists>"
kind = "number"
source = "ini"
file = "C:\\zvtest\\app.ini"
section = "Main"
key = "Missing"
test_exists = true
[[variable]]
name = "<IniCount>"
kind = "number"
source = "ini"
file = "<SystemDrive>\\zvtest\\app.ini"
section = "Main"
key = "Count"
default = 3
[[variable]]
name = "<RegStr12>"
kind = "number"
source = "registry"
root = "HKLM"
key = "Software\\ZelvanVarTest"
value_name = "Str12"
[[variable]]
name = "<RegPath>"
source = "registry"
root = "HKLM"
key = "Software\\ZelvanVarTest"
value_name = "Path"
default = "C:\\Default"
[[variable]]
name = "<RegSeven>"
kind = "number"
source = "registry"
root = "HKCU"
key = "Software\\ZelvanVarTest"
value_name = "Seven"
[[variable]]
name = "<RegKeyExists>"
kind = "number"
source = "registry"
root = "HKLM"
key = "Software\\ZelvanVarTest"
test_exists = true
[[variable]]
name = "<RegValueMissing>"
kind = "number"
source = "registry"
root = "HKLM"
key = "Software\\ZelvanVarTest"
value_name = "Nope"
test_value_exists = true
[[variable]]
name = "<FoundIn>"
source = "file_search"
file = "marker.dll"
folders = ["C:\\zvtest\\other", "C:\\zvtest\\data"]
listed_folders_only = true
default = "not found"
[[variable]]
name = "<FoundDrive>"
source = "file_search"
file = "marker.dll"
folders = ["C:\\zvtest"]
drive_only = true
listed_folders_only = true
[[variable]]
name = "<Hidden>"
kind = "number"
source = "file_search"
file = "hidden.dat"
folders = ["C:\\zvtest"]
listed_folders_only = true
[[variable]]
name = "<NoFolders>"
source = "file_search"
file = "marker.dll"
listed_folders_only = true
default = "untouched"
[[variable]]
name = "<Self>"
source = "ini"
file = "C:\\zvtest\\app.ini"
section = "Main"
key = "Missing"
default = "[<Self>|<IniVersion>|<Later>]"
[[variable]]
name = "<Later>"
value = "later"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe"
export ZELVAN_PACKAGE
ZELVAN_PACKAGE=$(wine_path "$SCRATCH/setup.exe")
export ZELVAN_EXPAND='<RegPath>\bin;<IniVersion>;<installdir>'
wine_run 60 "$TESTS" --gtest_filter='PackageVariablesProbe.*' --gtest_color=no > "$SCRATCH/run.log" 2>&1
expect_eq "$WINE_RC" 0 "probe ran"
grep -q '\[  PASSED  \] 1 test' "$SCRATCH/run.log" || { cat "$SCRATCH/run.log"; fail "probe did not run"; }

var() { tr -d '\r' < "$SCRATCH/run.log" | awk -v n="$1" 'index($0, "VAR " n "=") == 1 { print substr($0, length(n) + 6); exit }'; }
expect_eq "$(var '<IniVersion>')" '4.2|4' "INI text"
expect_eq "$(var '<IniZeroExists>')" '1|1' "INI TestExists on a key whose value is 0"
expect_eq "$(var '<IniEmptyExists>')" '1|1' "INI TestExists on an empty key"
expect_eq "$(var '<IniMissingExists>')" '0|0' "INI TestExists on a missing key"
expect_eq "$(var '<IniCount>')" '17|17' "INI number, file named through <SystemDrive>"
expect_eq "$(var '<RegStr12>')" '12849|12849' "string 12 read as a number"
expect_eq "$(var '<RegPath>')" 'C:\Vendor\App|0' "HKLM text"
expect_eq "$(var '<RegSeven>')" '7|7' "HKCU DWORD"
expect_eq "$(var '<RegKeyExists>')" '1|1' "TestExists on a key"
expect_eq "$(var '<RegValueMissing>')" '0|0' "TestValueExists on a missing value"
expect_eq "$(var '<FoundIn>')" 'C:\zvtest\data\deep\er|0' "file search in the second listed folder"
expect_eq "$(var '<FoundDrive>')" 'C:|0' "file search, DriveOnly"
expect_eq "$(var '<Hidden>')" '0|0' "file search skips dot folders"
expect_eq "$(var '<NoFolders>')" 'untouched|0' "empty folder list, listed folders only"
expect_eq "$(var '<Self>')" '[|4.2|later]|0' "self-reference gives the current (empty) text; other records are substituted"
expect_eq "$(tr -d '\r' < "$SCRATCH/run.log" | sed -n 's/^EXPANDED=//p')" 'C:\Vendor\App\bin;4.2;<installdir>' "standard expansion"
