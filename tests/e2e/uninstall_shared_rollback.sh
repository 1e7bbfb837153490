#!/usr/bin/env bash
# The uninstaller under Wine, continued: two products sharing one
# self-registering DLL, and the rollback of an installation that fails in
# the middle of its file phase (the runtime's RollBack writes the log into
# the extracted uninstaller and runs it with /SILENT /NOREMOVE).
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
wine_fresh_prefix "$TEST_NAME"
t() { local IFS=$'\t'; echo "$*"; }
W_TOOLS=$(wine_path "$ZELVAN_BUILD/win/tools")
W_UNINST=$(wine_path "$UNINSTALLER")
PF="C:\\Program Files"
DLL="$PF\\Common Files\\ZShared\\regserver.dll"
SHARED_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
"$WINE" reg add "$SHARED_KEY" /f >/dev/null 2>&1 </dev/null
temp_count() { find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' -type f | wc -l; }

# ---- two products, one shared DLL ---------------------------------------
snapshot "$SCRATCH/before"
for p in ZA ZB; do
  fake_install "$p" "$(t product "$p")" "$(t uninstaller "$PF\\$p\\Uninstall.exe")" \
    "$(t extracted "$W_UNINST")" "$(t dir "$PF\\$p")" "$(t file "$PF\\$p\\$p.txt" "$p")" \
    "$( [ $p = ZA ] && t dir "$PF\\Common Files\\ZShared" || t file "$PF\\$p\\second.txt" x)" \
    "$(t copy "$W_TOOLS\\regserver.dll" "$DLL")" "$(t shared "$DLL" ctrl)" "$(t finish)"
  expect_eq "$WINE_RC" 1 "installation of $p"
done
expect_eq "$(reg_dword "$SHARED_KEY" "$DLL")" 0x2 "count after two installations"

wine_run 120 "$(c_path 'Program Files/ZA/Uninstall.exe')" /SILENT
expect_eq "$WINE_RC" 1 "uninstalling ZA"
wait_gone "$(c_path 'Program Files/ZA')" 15 || fail "ZA's folder stayed"
[ -f "$(c_path 'Program Files/Common Files/ZShared/regserver.dll')" ] || fail "the shared DLL went with the first product"
expect_eq "$(reg_dword "$SHARED_KEY" "$DLL")" 0x1 "count after the first removal"
[ -n "$(wine_reg_get 'HKCU\Software\ZelvanRegServer' Server)" ] || fail "the DLL was unregistered too early"
echo "ok: the first removal keeps the shared DLL, registered, with count 1"

wine_run 120 "$(c_path 'Program Files/ZB/Uninstall.exe')" /SILENT
expect_eq "$WINE_RC" 1 "uninstalling ZB"
wait_gone "$(c_path 'Program Files/ZB')" 15 || fail "ZB's folder stayed"
[ ! -e "$(c_path 'Program Files/Common Files/ZShared/regserver.dll')" ] || fail "the shared DLL stayed"
expect_eq "$(reg_dword "$SHARED_KEY" "$DLL")" "" "count value after the second removal"
expect_eq "$(wine_reg_get 'HKCU\Software\ZelvanRegServer' Server)" "" "DllUnregisterServer was called"
snapshot "$SCRATCH/after"
# The DLL's folder was created by the first product, whose removal had to
# leave it (the DLL was still in it); the second did not create it.
diff "$SCRATCH/before" "$SCRATCH/after" | grep '^[<>]' >"$SCRATCH/diff" || true
expect_eq "$(cat "$SCRATCH/diff")" "> D ./Program Files/Common Files/ZShared" "difference after both removals"
echo "ok: the second removal deletes the DLL, its count and its registration; only the first product's folder stays"
rmdir "$(c_path 'Program Files/Common Files/ZShared')"

# ---- rollback in the middle of the file phase ---------------------------
# The third file's folder cannot be created (its parent is a file), after
# folders, files, a shared count and registry entries are in place.
snapshot "$SCRATCH/before-rollback"
temp_before=$(temp_count)
fake_install rollback "$(t product ZRoll)" "$(t uninstaller "$PF\\ZRoll\\Uninstall.exe")" \
  "$(t installdir "$PF\\ZRoll\\")" "$(t extracted "$W_UNINST")" \
  "$(t dir "$PF\\ZRoll")" "$(t dir "$PF\\ZRoll\\data")" \
  "$(t file "$PF\\ZRoll\\one.txt" 1 ro)" "$(t file "$PF\\ZRoll\\data\\two.txt" 2)" \
  "$(t dir "$PF\\Common Files\\ZShared")" \
  "$(t copy "$W_TOOLS\\regserver.dll" "$DLL")" "$(t shared "$DLL" ctrl)" \
  "$(t registry)" "$(t key HKCU 'Software\ZRoll\Sub' 0)" "$(t value HKLM 'Software\ZRoll' v 1 0)" \
  "$(t dir "$PF\\ZRoll\\one.txt\\cannot")" \
  "$(t file "$PF\\ZRoll\\three.txt" 3)"
expect_eq "$WINE_RC" 3 "the installation failed at the folder"
sleep 0.5
snapshot "$SCRATCH/after-rollback"
diff "$SCRATCH/before-rollback" "$SCRATCH/after-rollback" || fail "the rollback left something behind"
expect_eq "$(temp_count)" "$temp_before" "no uninstaller copy left in the temporary folder"
echo "ok: rollback leaves no file, folder, registry entry, shared count or uninstaller"

# The same after the uninstaller was written (an abort after the whole run):
# RollBack runs the installed uninstaller and deletes it.
fake_install late "$(t product ZLate)" "$(t uninstaller "$PF\\ZLate\\Uninstall.exe")" \
  "$(t extracted "$W_UNINST")" "$(t dir "$PF\\ZLate")" "$(t file "$PF\\ZLate\\a.txt" a)" \
  "$(t registry)" "$(t key HKCU 'Software\ZLate' 0)" "$(t finish-then-fail)"
expect_eq "$WINE_RC" 2 "abort after the run"
wait_gone "$(c_path 'Program Files/ZLate')" 15 || fail "the late rollback left the product's folder"
snapshot "$SCRATCH/after-late"
diff "$SCRATCH/before-rollback" "$SCRATCH/after-late" || fail "the late rollback left something behind"
echo "ok: an abort after the run is rolled back through the installed uninstaller"

# ---- a file in use goes at the next restart -----------------------------
fake_install inuse "$(t product ZUse)" "$(t uninstaller "$PF\\ZUse\\Uninstall.exe")" \
  "$(t extracted "$W_UNINST")" "$(t dir "$PF\\ZUse")" "$(t dir "$PF\\ZUse\\bin")" \
  "$(t file "$PF\\ZUse\\bin\\busy.dll" busy)" "$(t file "$PF\\ZUse\\free.txt" free)" "$(t finish)"
expect_eq "$WINE_RC" 1 "installation with a file that will be in use"
busy=$(c_path 'Program Files/ZUse/bin/busy.dll')
"$WINE" "$ZELVAN_BUILD/win/tools/hold_open.exe" "$PF\\ZUse\\bin\\busy.dll" 60 </dev/null >"$SCRATCH/hold.out" &
hold_pid=$!
for _ in $(seq 100); do grep -q held "$SCRATCH/hold.out" 2>/dev/null && break; sleep 0.1; done
grep -q held "$SCRATCH/hold.out" || fail "the file could not be held open"
wine_run 120 "$(c_path 'Program Files/ZUse/Uninstall.exe')" /SILENT
expect_eq "$WINE_RC" 1 "exit code with a file in use"
[ ! -e "$(c_path 'Program Files/ZUse/free.txt')" ] || fail "the free file stayed"
[ -f "$busy" ] || fail "the file in use was deleted at once (it was held open)"
query_pending() {
  "$WINE" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
    2>/dev/null </dev/null | tr -d '\r' | grep -o 'REG_MULTI_SZ.*' | sed 's/^REG_MULTI_SZ *//'
}
# The uninstaller schedules the file and its folder; the clean-up helper,
# after the uninstaller ended, the product's folder that still holds it.
want='\??\C:\Program Files\ZUse\bin\busy.dll\0\0\??\C:\Program Files\ZUse\bin\0\0\??\C:\Program Files\ZUse\0'
for _ in $(seq 50); do pending=$(query_pending); [ "$pending" = "$want" ] && break; sleep 0.1; done
touch "$busy.release"; wait $hold_pid || true; rm -f "$busy.release"
expect_eq "$pending" "$want" "operations scheduled for the next restart"
wait_gone "$(c_path 'Program Files/ZUse/Uninstall.exe')" 10 || fail "the uninstaller stayed"
echo "ok: the file in use and its folders are scheduled for deletion at the next restart"
