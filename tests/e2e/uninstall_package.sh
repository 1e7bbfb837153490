#!/usr/bin/env bash
# A real package end to end: zelvan-build puts the uninstaller into the
# package, the silent setup installs files in new folders, a shared
# self-registering DLL, a versioned library over an older one (with backup),
# registry keys and values of every removal code, an INI file and a
# shortcut, and writes the uninstaller with its log. Uninstalling silently
# gives back the prefix as it was, the old library included.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
wine_fresh_prefix "$TEST_NAME"
TOOLS="$ZELVAN_BUILD/win/tools"
mkdir -p "$SCRATCH/src"
printf 'MZ tool\n' >"$SCRATCH/src/tool.exe"
printf 'read me\n' >"$SCRATCH/src/readme.txt"
cp "$TOOLS/regserver.dll" "$TOOLS/version_novar.dll" "$SCRATCH/src/"

cat >"$SCRATCH/p.toml" <<'T'
[product]
name = "ZPkg"
install_dir = "C:\\Program Files\\ZPkg"
program_group = "ZPkg"

[options]
backup_replaced_files = true

[[files]]
source = "src/tool.exe"
target = "<InstallDir>\\bin\\tool.exe"

[[files]]
source = "src/readme.txt"
target = "<InstallDir>\\docs\\readme.txt"
attributes = ["read_only"]

[[files]]
source = "src/regserver.dll"
target = "<CommonFiles>\\ZPkgShared\\regserver.dll"
attributes = ["shared"]
flags = ["self_register"]

[[files]]
source = "src/version_novar.dll"
target = "<CommonFiles>\\zold.dll"
attributes = ["versioned"]
overwrite = 3

[[registry]]
root = "HKCU"
key = "Software\\ZPkg"
  [[registry.values]]
  name = "Path"
  data = "<InstallDir>"
  [[registry.values]]
  name = "Keep"
  data = "stays"
  removal = 1
  [[registry.subkeys]]
  key = "Settings"
    [[registry.subkeys.values]]
    name = "Mode"
    type = "dword"
    data = 3

[[registry]]
root = "HKCU"
key = "Software\\ZExisting"
  [[registry.values]]
  name = "added"
  data = "yes"

[[registry]]
root = "HKCU"
key = "Software\\ZPkgKeep"
removal = 1

[[registry]]
root = "HKLM"
key = "Software\\ZPkgTree"
removal = 4

[[registry]]
root = "HKCU"
key = "Software\\ZCode3"
removal = 3

[[registry]]
root = "HKCR"
key = "ZPkg.Document"
  [[registry.values]]
  name = ""
  data = "ZPkg Document"

[[ini]]
file = "<InstallDir>\\zpkg.ini"
section = "Main"
key = "Dir"
value = "<InstallDir>"

[[shortcut]]
target = "<InstallDir>\\bin\\tool.exe"
link = "<ShortcutDir>\\Tool.lnk"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
"$BUILDER" inspect "$SCRATCH/setup.exe" >"$SCRATCH/package.txt"  # (no pipe into grep -q: SIGPIPE under pipefail)
grep -q 'uninstaller size *[1-9]' "$SCRATCH/package.txt" || fail "the package carries no uninstaller"

# Before: an older library in place, the user's own keys, Windows' SharedDLLs.
mkdir -p "$(c_path 'Program Files/Common Files')"
cp "$TOOLS/version_fixture.dll" "$(c_path 'Program Files/Common Files/zold.dll')"
wine_reg_set 'HKCU\Software\ZExisting' keep REG_SZ 1
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ZCode3]\r\n' >"$SCRATCH/empty.reg"
"$WINE" regedit /S "$(wine_path "$SCRATCH/empty.reg")" >/dev/null 2>&1 </dev/null
"$WINE" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /f >/dev/null 2>&1 </dev/null
snapshot "$SCRATCH/before"

wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup"
U=$(c_path 'Program Files/ZPkg/Uninstall.exe')
[ -f "$U" ] || fail "no uninstaller written"
cmp -s "$(c_path 'Program Files/Common Files/zold.dll')" "$TOOLS/version_novar.dll" || fail "the library was not replaced"
[ -f "$(c_path 'Program Files/ZPkg/Backup/zold.dll')" ] || fail "no backup of the replaced library"
"$BUILDER" inspect "$U" >"$SCRATCH/log.txt"
[ -n "$(wine_reg_get 'HKCU\Software\ZelvanRegServer' Server)" ] || fail "the shared DLL did not register"
grep -q 'regserver.dll|ctrl' "$SCRATCH/log.txt" || fail "the shared entry lacks |ctrl: $(cat "$SCRATCH/log.txt")"
grep -qi 'Tool.lnk' "$SCRATCH/log.txt" || fail "the shortcut is not in the log"
"$WINE" reg add 'HKLM\Software\ZPkgTree\Made' /v x /d 1 /f >/dev/null 2>&1 </dev/null
echo "ok: installed, with the uninstaller and its log"

wine_run 120 "$U" /SILENT
expect_eq "$WINE_RC" 1 "silent removal"
wait_gone "$(c_path 'Program Files/ZPkg')" 15 || fail "the product's folder stayed: $(find "$(c_path 'Program Files/ZPkg')")"
sleep 0.5
snapshot "$SCRATCH/after"
diff "$SCRATCH/before" "$SCRATCH/after" | grep '^[<>]' >"$SCRATCH/diff" || true
cat >"$SCRATCH/expected" <<'X'
< K [HKEY_CURRENT_USER\Software\ZCode3]
> K [HKEY_CURRENT_USER\Software\ZPkg]
> K [HKEY_CURRENT_USER\Software\ZPkgKeep]
> V [HKEY_CURRENT_USER\Software\ZPkg] "Keep"="stays"
X
if ! diff <(sort "$SCRATCH/expected") <(sort "$SCRATCH/diff"); then
  cat "$SCRATCH/diff" >&2
  fail "the prefix after the removal differs from the one before beyond the kept entries"
fi
cmp -s "$(c_path 'Program Files/Common Files/zold.dll')" "$TOOLS/version_fixture.dll" ||
  fail "the replaced library does not have its old version back"
echo "ok: the prefix is as before (kept: the code-1 key and value, so their parent stays); the old library is back"
