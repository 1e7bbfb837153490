#!/usr/bin/env bash
# A silent setup writes the package's registry values (every type, into a new
# key and into one that existed, conditions), its INI entries (a new file and
# an existing one, and text edits of an existing file, expanded once, with no copy of
# either left in the temporary folder) and its shortcuts (read back through
# the shell link object; a shortcut whose target is not installed is left out, one that
# cannot be saved does not stop the run, and a link to the uninstaller is
# made before the uninstaller exists). A key that cannot
# be created fails the setup, and the rollback leaves the registry as it was,
# with the keys made on the way to it removed and an empty parent that was
# there before kept.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
LNKINFO="$ZELVAN_BUILD/win/tools/lnkinfo.exe"
DRIVE_C="$WINEPREFIX/drive_c"

mkdir -p "$SCRATCH/src"
printf 'MZ tool\n' > "$SCRATCH/src/tool.exe"
printf '[Old]\r\nKeep=1\r\n' > "$DRIVE_C/existing.ini"
printf 'one\r\ntwo\r\n' > "$DRIVE_C/existing.txt"
wine_reg_set 'HKCU\Software\Zelvan Phases\Existing' Before REG_SZ there

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Zelvan Phases"
install_dir = "<ProgramFiles>\\Zelvan Phases"
program_group = "Zelvan Phases Group"
uninstaller = "<InstallDir>\\Uninstall.exe"

[[files]]
source = "src/tool.exe"
target = "<InstallDir>\\tool.exe"

[[registry]]
root = "HKCU"
key = "Software\\Zelvan Phases"
  [[registry.values]]
  name = "Text"
  data = "hello <InstallDir>"
  [[registry.values]]
  name = "Expand"
  type = "expand_sz"
  data = "%SystemRoot%\\x"
  [[registry.values]]
  name = "Minus"
  type = "dword"
  data = -1
  [[registry.values]]
  name = "Number"
  type = "dword"
  data = 258
  [[registry.values]]
  name = "Bytes"
  type = "binary"
  data = "01 02 ff"
  [[registry.values]]
  name = "Multi"
  type = "multi_sz"
  data = ["a", "b"]
  [[registry.values]]
  name = "Only95"
  data = "never"
  condition = { os = ["95"] }
  [[registry.subkeys]]
  key = "Existing"
    [[registry.subkeys.values]]
    name = "Added"
    data = "later"
  [[registry.subkeys]]
  key = "Fresh\\Deeper"
    [[registry.subkeys.values]]
    data = "default"
  [[registry.subkeys]]
  key = "Skipped"
  condition = { os = ["98"] }
    [[registry.subkeys.values]]
    name = "Inside"
    data = "x"

[[ini]]
file = "<InstallDir>\\app.ini"
section = "Paths"
key = "Path"
value = "<InstallDir>=1"

[[ini]]
file = "C:\\existing.ini"
section = "Old"
key = "Added"
value = "yes"

[[ini]]
file = "C:\\existing.ini"
section = "Old"
key = "Keep"
value = 2

[[text_edit]]
action = "insert_after"
file = "C:\\existing.txt"
anchor = "one"
text = "inserted"

# Expanded once, as every other record: <Outer> gives the text "<Inner>",
# which a second pass would turn into "second".
[[text_edit]]
action = "insert_after"
file = "C:\\existing.txt"
anchor = "two"
text = "<Outer>"

[[variable]]
name = "<Inner>"
value = "second"

[[variable]]
name = "<Outer>"
value = "<Inner>"

[[shortcut]]
target = "<InstallDir>\\tool.exe"
link = "<ShortcutDir>\\Tool.lnk"
arguments = "-run <InstallDir>"
working_folder = "<InstallDir>"
icon = "<InstallDir>\\tool.exe,2"

[[shortcut]]
target = "<InstallDir>\\not-installed.exe"
link = "<ShortcutDir>\\Missing.lnk"

[[shortcut]]
target = "<InstallDir>\\tool.exe"
link = "<Desktop>\\bad?name.lnk"

[[shortcut]]
target = "<InstallDir>\\Uninstall.exe"
link = "<Desktop>\\Uninstall Zelvan Phases.lnk"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe"
wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup succeeds (a shortcut that cannot be saved does not fail it)"

# --- registry
key='HKCU\Software\Zelvan Phases'
pf=$(wine_reg_get 'HKLM\Software\Microsoft\Windows\CurrentVersion' ProgramFilesDir)
idir="$pf\\Zelvan Phases"
expect_eq "$(wine_reg_get "$key" Text)" "hello $idir" "REG_SZ with the install folder expanded"
expect_eq "$(wine reg query "$key" /v Expand </dev/null | tr -d '\r' | grep -o 'REG_EXPAND_SZ.*')" 'REG_EXPAND_SZ    %SystemRoot%\x' "REG_EXPAND_SZ kept unexpanded"
expect_eq "$(wine_reg_get "$key" Minus)" "0xffffffff" "REG_DWORD -1"
expect_eq "$(wine_reg_get "$key" Number)" "0x102" "REG_DWORD 258"
expect_eq "$(wine_reg_get "$key" Bytes)" "0102FF" "REG_BINARY 01 02 ff"
expect_eq "$(wine_reg_get "$key" Multi)" 'a\0b' "REG_MULTI_SZ a, b"
expect_eq "$(wine_reg_get "$key" Only95)" "" "a value whose condition fails is not written"
expect_eq "$(wine_reg_get "$key\\Existing" Before)" "there" "the existing key keeps its values"
expect_eq "$(wine_reg_get "$key\\Existing" Added)" "later" "the existing key gets the new value"
default=$(wine reg query "$key\\Fresh\\Deeper" /ve </dev/null | tr -d '\r' | grep -o 'REG_SZ.*')
expect_eq "$default" "REG_SZ    default" "a nested new key with a default value"
set +e; wine reg query "$key\\Skipped" </dev/null >/dev/null 2>&1; skipped=$?; set -e
expect_eq "$skipped" 1 "a key whose condition fails is not created"

# --- INI
app_ini="$DRIVE_C/${pf#C:\\}/Zelvan Phases/app.ini"
app_ini=${app_ini//\\//}
tr -d '\r' < "$app_ini" | grep -qxF "Path=$idir=1" || fail "new INI file: $(cat "$app_ini")"
echo "ok: new INI file with the first '=' splitting key and value"
tr -d '\r' < "$DRIVE_C/existing.ini" | grep -qxF "Added=yes" || fail "existing INI: $(cat "$DRIVE_C/existing.ini")"
tr -d '\r' < "$DRIVE_C/existing.ini" | grep -qxF "Keep=2" || fail "existing INI keeps: $(cat "$DRIVE_C/existing.ini")"
echo "ok: existing INI file updated"
expect_eq "$(tr -d '\r' < "$DRIVE_C/existing.txt" | tr '\n' ' ')" "one inserted two <Inner> " "existing text file edited, its texts expanded once"
# The copies the run kept of the existing files for the abort path are gone.
kept=$(find "$DRIVE_C/users" -ipath '*/temp/*' -name '*.kept')
expect_eq "$kept" "" "a successful run leaves no copy of an existing file in the temporary folder"

# --- shortcuts
programs=$(wine_reg_get 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Programs)
desktop=$(wine_reg_get 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Desktop)
wine_run 30 "$LNKINFO" "$programs\\Zelvan Phases Group\\Tool.lnk" > "$SCRATCH/tool.txt"
expect_eq "$WINE_RC" 0 "the program group link can be loaded"
info=$(tr -d '\r' < "$SCRATCH/tool.txt")
expect_eq "$(sed -n 's/^target=//p' <<<"$info")" "$idir\\tool.exe" "link target"
expect_eq "$(sed -n 's/^arguments=//p' <<<"$info")" "-run $idir" "link arguments"
expect_eq "$(sed -n 's/^workdir=//p' <<<"$info")" "$idir" "link working folder"
expect_eq "$(sed -n 's/^icon=//p' <<<"$info")" "$idir\\tool.exe" "link icon path"
expect_eq "$(sed -n 's/^index=//p' <<<"$info")" "2" "link icon index"
missing="$DRIVE_C/${programs#C:\\}/Zelvan Phases Group/Missing.lnk"
[ ! -e "${missing//\\//}" ] || fail "a link to a target that is not installed was made"
echo "ok: no link to a target that is not installed"
wine_run 30 "$LNKINFO" "$desktop\\Uninstall Zelvan Phases.lnk" > "$SCRATCH/uninst.txt"
expect_eq "$WINE_RC" 0 "the uninstaller link can be loaded"
expect_eq "$(tr -d '\r' < "$SCRATCH/uninst.txt" | sed -n 's/^target=//p')" "$idir\\Uninstall.exe" "uninstaller link target"
# The shortcut phase's placeholder is replaced by the real uninstaller that
# the end of the run writes (larger than any placeholder).
[ "$(stat -c %s "$DRIVE_C/${pf#C:\\}/Zelvan Phases/Uninstall.exe" 2>/dev/null || echo 0)" -gt 10000 ] ||
  fail "the uninstaller is missing or still the placeholder"
[ -e "$DRIVE_C/${pf#C:\\}/Zelvan Phases/tool.exe" ] || fail "tool.exe is missing"
echo "ok: the uninstaller placeholder of the shortcut phase became the real uninstaller"

# --- a key that cannot be created fails the setup, and the rollback removes
# every key the run made, also those made on the way to the failing one
long=$(printf 'k%.0s' $(seq 300))
cat > "$SCRATCH/bad.toml" <<T
[product]
name = "Zelvan Bad Key"

[[registry]]
root = "HKCU"
key = "Software\\\\Zelvan Bad\\\\Made\\\\$long\\\\Below"
  [[registry.values]]
  name = "Never"
  data = "x"

[[registry]]
root = "HKCU"
key = "Software\\\\Zelvan Bad\\\\Fine"
  [[registry.values]]
  name = "V"
  data = "written"
T
"$BUILDER" "$SCRATCH/bad.toml" -o "$SCRATCH/bad.exe"
reg_key_exists() { "$WINE" reg query "$1" </dev/null >/dev/null 2>&1; }
# Each case: what is there before the run, and what the run must leave.
bad_case() {  # what setup-command
  eval "$2"
  snapshot "$SCRATCH/before-bad.snap"
  wine_run 120 "$SCRATCH/bad.exe" /SILENT
  expect_eq "$WINE_RC" 0 "$1: a key that cannot be created fails the silent setup"
  # The phase goes on after the failing key (the Windows-side tests check
  # that), so the rollback has the later key to remove too.
  expect_unchanged "$SCRATCH/before-bad.snap" "$1"
}
bad_case "parent made by the run" ':'
reg_key_exists 'HKCU\Software\Zelvan Bad' && fail "the parent that the failed create made is still there"
echo "ok: the parent that the failed create made is gone"
# An empty parent that was there before stays, also though the rollback
# removes the empty keys it made below it.
bad_case "parent there before" '"$WINE" reg add "HKCU\\Software\\Zelvan Bad" /f </dev/null >/dev/null 2>&1'
reg_key_exists 'HKCU\Software\Zelvan Bad' || fail "the parent that was there before was removed"
echo "ok: the parent that was there before stays"
