#!/usr/bin/env bash
# The uninstaller on a crafted log: paths that are not plain absolute paths
# (a "..", a '/', a doubled backslash, a relative name, device, network and
# stream forms) and deletions of registry roots and shared key trees are
# refused, each with a line on the debug output, whatever the log says.
# Files, folders, keys and values made before the installation survive;
# what the installation itself made is still removed.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
wine_fresh_prefix "$TEST_NAME"
t() { local IFS=$'\t'; echo "$*"; }
W_UNINST=$(wine_path "$UNINSTALLER")
PF="C:\\Program Files"
RUN='Software\Microsoft\Windows\CurrentVersion\Run'

# ---- before: data the installation never made ------------------------
mkdir -p "$(c_path zdocs)" "$(c_path zempty)"
printf 'my letter\n' > "$(c_path zdocs/letter.txt)"
printf 'system file\n' > "$(c_path windows/zsys.txt)"
printf 'system library\n' > "$(c_path windows/system32/zsys.dll)"
wine_reg_set 'HKCU\Software\ZBefore' keep REG_SZ 1
wine_reg_set "HKCU\\$RUN" ZBefore REG_SZ 'C:\zbefore.exe'
wine_reg_set 'HKCU\Control Panel\ZBefore' keep REG_SZ 1
wine_reg_set 'HKCR\CLSID\{0ZBEFORE}' keep REG_SZ before
"$WINE" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /f >/dev/null 2>&1 </dev/null
snapshot "$SCRATCH/before"

# ---- the installation and its crafted log ----------------------------
# (A value line gives its key code 0: the Run key's value comes first.)
fake_install crafted \
  "$(t product ZCrafted)" "$(t uninstaller "$PF\\ZCrafted\\Uninstall.exe")" "$(t installdir "$PF\\ZCrafted\\")" \
  "$(t extracted "$W_UNINST")" \
  "$(t dir "$PF\\ZCrafted")" "$(t file "$PF\\ZCrafted\\own.txt" mine)" \
  "$(t record file "$PF\\ZCrafted\\..\\..\\zdocs\\letter.txt")" \
  "$(t record file 'C:/zdocs/letter.txt')" \
  "$(t record file 'C:\zdocs\\letter.txt')" \
  "$(t record file 'C:\zdocs\.\letter.txt')" \
  "$(t record file 'zsys.txt')" \
  "$(t record file '\\?\C:\zdocs\letter.txt')" \
  "$(t record file '\\.\C:\zdocs\letter.txt')" \
  "$(t record file '\\localhost\C$\zdocs\letter.txt')" \
  "$(t record file 'C:\zdocs\letter.txt::$DATA')" \
  "$(t record dir "$PF\\..\\zempty")" \
  "$(t record dir 'C:\zempty\')" \
  "$(t record shared 'C:\windows\..\windows\system32\zsys.dll|ctrl')" \
  "$(t record shared 'C:/windows/system32/zsys.dll')" \
  "$(t registry)" \
  "$(t key HKCU Software 4)" \
  "$(t value HKCU "$RUN" ZCrafted 'C:\zcrafted.exe' 0)" \
  "$(t key HKCU "$RUN" 4)" \
  "$(t key HKCU 'Control Panel' 2)" \
  "$(t key HKCR CLSID 4)" \
  "$(t key HKCU 'Software\ZCrafted\Deep' 4)" "$(t value HKCU 'Software\ZCrafted' v data 0)" \
  "$(t finish)"
expect_eq "$WINE_RC" 1 "stand-in installation wrote the uninstaller"
U="$(c_path 'Program Files/ZCrafted/Uninstall.exe')"
[ -f "$U" ] || fail "no uninstaller at $U"

# ---- the removal, with the debug output of the uninstaller -------------
WINEDEBUG=-all,+debugstr wine_run 120 "$U" /SILENT 2>"$SCRATCH/debug.txt"
expect_eq "$WINE_RC" 1 "the removal ran"
wait_gone "$U" 10 || fail "the uninstaller is still there"

expect_eq "$(cat "$(c_path zdocs/letter.txt)")" "my letter" "the document stays"
expect_eq "$(cat "$(c_path windows/zsys.txt)")" "system file" "the Windows folder's file stays"
expect_eq "$(cat "$(c_path windows/system32/zsys.dll)")" "system library" "the system folder's library stays"
[ -d "$(c_path zempty)" ] || fail "the empty folder made before was removed"
echo "ok: the empty folder made before stays"
expect_eq "$(wine_reg_get 'HKCU\Software\ZBefore' keep)" 1 "HKCU\\Software stays"
expect_eq "$(wine_reg_get "HKCU\\$RUN" ZBefore)" 'C:\zbefore.exe' "the Run key stays with its other value"
expect_eq "$(wine_reg_get "HKCU\\$RUN" ZCrafted)" '' "the installation's own Run value is removed"
expect_eq "$(wine_reg_get 'HKCU\Control Panel\ZBefore' keep)" 1 "Control Panel stays"
expect_eq "$(wine_reg_get 'HKCR\CLSID\{0ZBEFORE}' keep)" before "HKCR\\CLSID stays"
"$WINE" reg query 'HKCU\Software\ZCrafted' >/dev/null 2>&1 </dev/null && fail "the installation's own key stayed"
echo "ok: the installation's own key is removed"
[ ! -e "$(c_path 'Program Files/ZCrafted/own.txt')" ] || fail "the installation's own file stayed"
echo "ok: the installation's own file is removed"

# One refusal line each, on the debug output.
for what in "$PF\\ZCrafted\\..\\..\\zdocs\\letter.txt" 'C:/zdocs/letter.txt' 'C:\zdocs\\letter.txt' \
            'C:\zdocs\.\letter.txt' 'zsys.txt' '\\?\C:\zdocs\letter.txt' '\\.\C:\zdocs\letter.txt' '\\localhost\C$\zdocs\letter.txt' \
            'C:\zdocs\letter.txt::$DATA' "$PF\\..\\zempty" 'C:\zempty\' \
            'C:\windows\..\windows\system32\zsys.dll' 'C:/windows/system32/zsys.dll' \
            'HKEY_CURRENT_USER\Software' "HKEY_CURRENT_USER\\$RUN" 'HKEY_CURRENT_USER\Control Panel' \
            'HKEY_CLASSES_ROOT\CLSID'; do
  # debugstr writes a backslash as "\\" inside its quotes
  quoted=$(printf '%s' "$what" | sed 's/\\/\\\\/g')
  grep -qF "uninstall: refused" "$SCRATCH/debug.txt" || fail "no refusal line at all"
  grep -F "uninstall: refused" "$SCRATCH/debug.txt" | grep -qF "$quoted\\n" ||
    fail "no refusal line for $what"
  echo "ok: refused with a line: $what"
done

snapshot "$SCRATCH/after"
diff -u "$SCRATCH/before" "$SCRATCH/after" >"$SCRATCH/snap.diff" || { head -40 "$SCRATCH/snap.diff" >&2; fail "the prefix changed"; }
echo "ok: the prefix is as before"
