#!/usr/bin/env bash
# Silent setups that fail after they made folders, files and keys on the way
# to something they could not make. Each must end with the failure exit code
# (0) and the prefix as before:
#  - a file whose folder is deeper than folders may be made (the setup
#    refuses the path, longer than 259 characters, before it makes a folder);
#  - a file whose folder has a level with a name that cannot exist, half-way
#    down a new path (the name comes from a variable: the builder refuses
#    it written out, and the setup refuses the expanded path before it makes
#    any folder for it);
#  - a run that fails at its very end (the uninstaller cannot be written, its
#    folder does not exist) after files, registry keys of several levels,
#    INI files (one in the install folder, one named without a folder, which
#    is the file in the Windows folder) and a shortcut in a new program group.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

mkdir -p "$SCRATCH/src"
printf 'first\n' > "$SCRATCH/src/first.txt"
printf 'MZ tool\n' > "$SCRATCH/src/tool.exe"
deep=""
for i in $(seq 1 12); do deep+="\\\\level-$i-$(printf 'd%.0s' $(seq 12))"; done

project() {  # name target-of-the-second-file extra-product-lines extra-sections
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Zelvan On The Way"
install_dir = "<ProgramFiles>\\\\Zelvan On The Way"
${3:-}
[[files]]
source = "src/first.txt"
target = "<InstallDir>\\\\first.txt"
[[files]]
source = "src/tool.exe"
target = "$2"
${4:-}
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null
}

run_case() {  # name what
  snapshot "$SCRATCH/before.snap"
  wine_run 120 "$SCRATCH/$1.exe" /SILENT
  expect_eq "$WINE_RC" 0 "$2: the setup fails"
  expect_unchanged "$SCRATCH/before.snap" "$2"
}

project deep "<InstallDir>$deep\\\\tool.exe"
run_case deep "folder deeper than folders may be made"

project badname "<InstallDir>\\\\made\\\\also made\\\\<Bad>\\\\tool.exe" "" '
[[variable]]
name = "<Bad>"
value = "bad|name"'
run_case badname "a level that cannot exist, half-way down a new path"

project late "<InstallDir>\\\\bin\\\\tool.exe" \
  'uninstaller = "C:\\Zelvan Missing Folder\\Uninstall.exe"
program_group = "Zelvan On The Way Group"' '
[[registry]]
root = "HKCU"
key = "Software\\Zelvan On The Way\\Made\\Deeper"
  [[registry.values]]
  name = "V"
  data = "x"
[[registry]]
root = "HKLM"
key = "Software\\Zelvan On The Way"
  [[registry.subkeys]]
  key = "Sub\\Below"
    [[registry.subkeys.values]]
    name = "W"
    data = "y"
[[ini]]
file = "<InstallDir>\\settings.ini"
section = "S"
key = "K"
value = "v"
[[ini]]
file = "zelvan-on-the-way.ini"
section = "S"
key = "K"
value = "v"
[[shortcut]]
target = "<InstallDir>\\bin\\tool.exe"
link = "<ShortcutDir>\\Tool.lnk"'
windows_ini="$WINEPREFIX/drive_c/windows/zelvan-on-the-way.ini"
rm -f "$windows_ini"
run_case late "a run that fails at its end"
[ ! -e "$windows_ini" ] || fail "the INI file in the Windows folder stayed"
echo "ok: the INI file named without a folder is gone from the Windows folder"

# The control: the same package with an uninstaller that can be written
# installs all of it.
project control "<InstallDir>\\\\bin\\\\tool.exe" 'program_group = "Zelvan On The Way Group"' '
[[ini]]
file = "zelvan-on-the-way.ini"
section = "S"
key = "K"
value = "v"'
wine_run 120 "$SCRATCH/control.exe" /SILENT
expect_eq "$WINE_RC" 1 "the control installs"
[ -e "$windows_ini" ] || fail "the control's INI file is not in the Windows folder"
echo "ok: the control's INI file is in the Windows folder"
