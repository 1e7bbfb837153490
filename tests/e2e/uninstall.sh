#!/usr/bin/env bash
# The uninstaller under Wine: a stand-in installation (fake_install.exe, which
# records every change with the runtime's uninstall log and writes the
# uninstaller with FinishUninstallLog) is removed again by
# zelvan-uninstall.exe /SILENT, and the prefix is compared with its state
# before the installation.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
wine_fresh_prefix "$TEST_NAME"
t() { local IFS=$'\t'; echo "$*"; }
W_TOOLS=$(wine_path "$ZELVAN_BUILD/win/tools")
W_UNINST=$(wine_path "$UNINSTALLER")
PF="C:\\Program Files"
temp_count() { find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' -type f | wc -l; }

# ---- before: an older shared library in place, keys of the user's own --
mkdir -p "$(c_path 'Program Files/Common Files')"
cp "$ZELVAN_BUILD/win/tools/version_fixture.dll" "$(c_path 'Program Files/Common Files/zold.dll')"
cp "$ZELVAN_BUILD/win/tools/version_fixture.dll" "$(c_path 'Program Files/Common Files/znewer.dll')"
wine_reg_set 'HKCU\Software\ZExisting' keep REG_SZ 1
# An empty key (reg add would give it an empty default value).
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ZCode3]\r\n' >"$SCRATCH/empty.reg"
"$WINE" regedit /S "$(wine_path "$SCRATCH/empty.reg")" >/dev/null 2>&1 </dev/null
"$WINE" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /f >/dev/null 2>&1 </dev/null
snapshot "$SCRATCH/before"
temp_before=$(temp_count)

# ---- install ---------------------------------------------------------
fake_install full \
  "$(t product ZFull)" "$(t uninstaller "$PF\\ZFull\\Uninstall.exe")" "$(t installdir "$PF\\ZFull\\")" \
  "$(t extracted "$W_UNINST")" \
  "$(t dir "$PF\\ZFull")" "$(t dir "$PF\\ZFull\\bin")" \
  "$(t file "$PF\\ZFull\\readme.txt" hello ro)" \
  "$(t file "$PF\\ZFull\\bin\\app.ini" "[Main] Mode=1")" \
  "$(t dir 'C:\ProgramData\ZFull Group')" "$(t file 'C:\ProgramData\ZFull Group\ZFull.lnk' link)" \
  "$(t dir "$PF\\Common Files\\ZShared")" \
  "$(t copy "$W_TOOLS\\regserver.dll" "$PF\\Common Files\\ZShared\\regserver.dll")" \
  "$(t shared "$PF\\Common Files\\ZShared\\regserver.dll" ctrl)" \
  "$(t replace "$W_TOOLS\\version_novar.dll" "$PF\\Common Files\\zold.dll")" \
  "$(t replace "$W_TOOLS\\version_novar.dll" "$PF\\Common Files\\znewer.dll")" \
  "$(t registry)" \
  "$(t key HKCU 'Software\ZFull\Settings' 0)" "$(t value HKCU 'Software\ZFull' Path "$PF\\ZFull" 0)" \
  "$(t value HKCU 'Software\ZExisting' added yes 0)" \
  "$(t key HKCU 'Software\ZKeep' 1)" \
  "$(t key HKLM 'Software\ZTree\Inner' 4)" \
  "$(t key HKCU 'Software\ZCode3' 3)" \
  "$(t key HKLM 'Software\ZCode2' 2)" "$(t value HKLM 'Software\ZCode2' v data 1)" \
  "$(t key HKCR ZFull.Document 0)" "$(t value HKCR ZFull.Document '' 'ZFull Document' 0)" \
  "$(t finish)"
expect_eq "$WINE_RC" 1 "stand-in installation wrote the uninstaller"
U="$(c_path 'Program Files/ZFull/Uninstall.exe')"
[ -f "$U" ] || fail "no uninstaller at $U"
expect_eq "$(md5sum <"$(c_path 'Program Files/Common Files/zold.dll')")" \
          "$(md5sum <"$ZELVAN_BUILD/win/tools/version_novar.dll")" "the newer library replaced the old one"
expect_eq "$(reg_dword 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' \
  "$PF\\Common Files\\ZShared\\regserver.dll")" 0x1 "shared count raised"
[ -n "$(wine_reg_get 'HKCU\Software\ZelvanRegServer' Server)" ] || fail "the server did not register"
# Something newer replaces the second replaced library after the installation.
cp "$ZELVAN_BUILD/win/tools/version_otherlang.dll" "$(c_path 'Program Files/Common Files/znewer.dll')"
# A key the product made under its code-4 key, unrecorded.
"$WINE" reg add 'HKLM\Software\ZTree\Inner\Made' /v x /d 1 /f >/dev/null 2>&1 </dev/null

# ---- uninstall -------------------------------------------------------
wine_run 120 "$U" /SILENT
expect_eq "$WINE_RC" 1 "uninstaller exit code"
wait_gone "$(c_path 'Program Files/ZFull')" 15 || fail "the uninstaller's folder is still there"
wait_gone "$(c_path 'Program Files/ZFull/Uninstall.exe')" 1 || fail "the uninstaller is still there"
sleep 0.5
snapshot "$SCRATCH/after"
expect_eq "$(temp_count)" "$temp_before" "no copy of the uninstaller left in the temporary folder"
# What must differ: the code-1 key stays, the code-2 key keeps its code-1
# value (so it is not empty), the user's empty key with code 3 goes, and
# the library replaced after the installation keeps the newer file.
diff "$SCRATCH/before" "$SCRATCH/after" | grep '^[<>]' >"$SCRATCH/diff" || true
md5() { md5sum <"$ZELVAN_BUILD/win/tools/$1" | cut -c1-32; }
cat >"$SCRATCH/expected" <<X
< K [HKEY_CURRENT_USER\Software\ZCode3]
> K [HKEY_CURRENT_USER\Software\ZKeep]
> K [HKEY_LOCAL_MACHINE\Software\ZCode2]
> V [HKEY_LOCAL_MACHINE\Software\ZCode2] "v"="data"
< F ./Program Files/Common Files/znewer.dll $(md5 version_fixture.dll)
> F ./Program Files/Common Files/znewer.dll $(md5 version_otherlang.dll)
X
if ! diff <(sort "$SCRATCH/expected") <(sort "$SCRATCH/diff"); then
  cat "$SCRATCH/diff" >&2
  fail "the prefix after the removal differs from the one before beyond the kept keys"
fi
echo "ok: files, folders and registry as before the installation (kept: the code-1 key and value, the newer library)"
grep -q "zold.dll $(md5sum <"$ZELVAN_BUILD/win/tools/version_fixture.dll" | cut -c1-32)" "$SCRATCH/after" ||
  fail "the replaced library does not have its old version back"
echo "ok: the replaced library has its old version back"

# ---- /SILENT /NOREMOVE: the file stays for the caller ------------------
fake_install noremove "$(t product ZKeepFile)" "$(t uninstaller "$PF\\ZNR\\Uninstall.exe")" \
  "$(t extracted "$W_UNINST")" "$(t dir "$PF\\ZNR")" "$(t file "$PF\\ZNR\\a.txt" a)" "$(t finish)"
expect_eq "$WINE_RC" 1 "second installation"
U="$(c_path 'Program Files/ZNR/Uninstall.exe')"
wine_run 120 "$U" /SILENT /NOREMOVE
expect_eq "$WINE_RC" 1 "/NOREMOVE exit code"
sleep 1
[ -f "$U" ] || fail "/NOREMOVE deleted the uninstaller"
[ ! -e "$(c_path 'Program Files/ZNR/a.txt')" ] || fail "/NOREMOVE left the product's file"
rm -f "$U"  # what the installer does after exit code 1
wait_gone "$(c_path 'Program Files/ZNR')" 15 || fail "the folder stayed after the caller deleted the uninstaller"
echo "ok: /NOREMOVE leaves the uninstaller; its folder goes once the caller deleted it"

# ---- a damaged log: nothing changes, exit code 0 -------------------------
fake_install damaged "$(t product ZDamaged)" "$(t uninstaller "$PF\\ZDamaged\\Uninstall.exe")" \
  "$(t extracted "$W_UNINST")" "$(t dir "$PF\\ZDamaged")" "$(t file "$PF\\ZDamaged\\a.txt" a)" \
  "$(t registry)" "$(t key HKCU 'Software\ZDamaged' 0)" "$(t finish)"
expect_eq "$WINE_RC" 1 "third installation"
U="$(c_path 'Program Files/ZDamaged/Uninstall.exe')"
size=$(stat -c %s "$U")
s=$(od -An -tu4 -j $((size - 4)) -N4 "$U" | tr -d ' ')
for offset in $((s + 12)) $((size - 5)); do  # inside the block, its last byte
  cp "$U" "$SCRATCH/good.exe"
  byte=$(od -An -tu1 -j "$offset" -N1 "$U" | tr -d ' ')
  printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" | dd of="$U" bs=1 seek="$offset" conv=notrunc status=none
  snapshot "$SCRATCH/damaged-before"
  wine_run 120 "$U" /SILENT
  expect_eq "$WINE_RC" 0 "exit code with a byte of the log changed at $offset"
  sleep 0.5
  snapshot "$SCRATCH/damaged-after"
  diff "$SCRATCH/damaged-before" "$SCRATCH/damaged-after" || fail "a damaged log changed the system"
  echo "ok: nothing removed"
  cp "$SCRATCH/good.exe" "$U"
done
wine_run 120 "$U" /SILENT
expect_eq "$WINE_RC" 1 "the undamaged log removes the third installation"

# ---- an uninstaller in a folder the installation did not create ---------
fake_install windir "$(t product ZWin)" "$(t uninstaller 'C:\windows\ZWin Uninstaller.exe')" \
  "$(t extracted "$W_UNINST")" "$(t dir 'C:\ZWin')" "$(t file 'C:\ZWin\a.txt' a)" "$(t finish)"
expect_eq "$WINE_RC" 1 "installation with its uninstaller in the Windows folder"
snapshot "$SCRATCH/windir-before"
wine_run 120 "$(c_path 'windows/ZWin Uninstaller.exe')" /SILENT
expect_eq "$WINE_RC" 1 "removal"
wait_gone "$(c_path 'windows/ZWin Uninstaller.exe')" 15 || fail "the uninstaller in the Windows folder stayed"
sleep 0.5
snapshot "$SCRATCH/windir-after"
diff "$SCRATCH/windir-before" "$SCRATCH/windir-after" | grep '^[<>]' >"$SCRATCH/diff" || true
expect_eq "$(cat "$SCRATCH/diff")" "< D ./ZWin
< F ./ZWin/a.txt $(printf a | md5sum | cut -c1-32)" \
  "only the product goes; the Windows folder is not scheduled for deletion"
