#!/usr/bin/env bash
# The product's Add or Remove Programs entry, end to end: a built package
# installed silently writes HKLM "...\CurrentVersion\Uninstall\<key>" with
# the system's value names, the installed size in KB and the quoted
# uninstaller; running the entry's own QuietUninstallString removes the
# product and the entry. [product] uninstall_entry = false, and a package
# without an uninstaller, write no entry.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
ENTRIES='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
key_exists() { "$WINE" reg query "$1" >/dev/null 2>&1 </dev/null; }

mkdir -p "$SCRATCH/src"
head -c 3000 /dev/zero >"$SCRATCH/src/big.dat"   # 3000 + 100 bytes: 4 KB rounded up
head -c 100 /dev/zero >"$SCRATCH/src/small.dat"
project() {  # file, extra [product] lines
  cat >"$1" <<T
[product]
name = "ZEntry Product"
version = "3.1.4"
publisher = "ZEntry Vendor"
install_dir = "C:\\\\Program Files\\\\ZEntry"
$2

[[files]]
source = "src/big.dat"
target = "<InstallDir>\\\\big.dat"

[[files]]
source = "src/small.dat"
target = "<InstallDir>\\\\data\\\\small.dat"
T
}

# ---- the default entry ----------------------------------------------
project "$SCRATCH/p.toml" ""
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup"
K="$ENTRIES\\ZEntry Product"
key_exists "$K" || fail "no entry $K"
PF='C:\Program Files\ZEntry'
expect_eq "$(wine_reg_get "$K" DisplayName)" "ZEntry Product" "DisplayName"
expect_eq "$(wine_reg_get "$K" DisplayVersion)" "3.1.4" "DisplayVersion"
expect_eq "$(wine_reg_get "$K" Publisher)" "ZEntry Vendor" "Publisher"
expect_eq "$(wine_reg_get "$K" UninstallString)" "\"$PF\\Uninstall.exe\"" "UninstallString (quoted)"
expect_eq "$(wine_reg_get "$K" QuietUninstallString)" "\"$PF\\Uninstall.exe\" /SILENT" "QuietUninstallString"
expect_eq "$(wine_reg_get "$K" InstallLocation)" "$PF" "InstallLocation"
expect_eq "$(wine_reg_get "$K" DisplayIcon)" "$PF\\Uninstall.exe" "DisplayIcon"
expect_eq "$(wine_reg_get "$K" EstimatedSize)" "0x4" "EstimatedSize (KB, rounded up)"
"$WINE" reg query "$K" /v EstimatedSize 2>/dev/null </dev/null | tr -d '\r' >"$SCRATCH/size.txt" || true
grep -q 'EstimatedSize *REG_DWORD' "$SCRATCH/size.txt" || fail "EstimatedSize is not a dword: $(cat "$SCRATCH/size.txt")"

# The removal runs the entry's own silent command line: the quoted program, then its switches.
quiet=$(wine_reg_get "$K" QuietUninstallString)
program=${quiet#\"}; program=${program%%\"*}
switches=${quiet#\"$program\" }
U=$("$WINE" winepath -u "$program" 2>/dev/null </dev/null)
[ -f "$U" ] || fail "QuietUninstallString names no file: $quiet"
wine_run 120 "$U" $switches
expect_eq "$WINE_RC" 1 "removal through QuietUninstallString"
for i in $(seq 30); do [ -d "$WINEPREFIX/drive_c/Program Files/ZEntry" ] || break; sleep 0.5; done
[ ! -d "$WINEPREFIX/drive_c/Program Files/ZEntry" ] || fail "the product's folder stayed"
key_exists "$K" && fail "the entry stayed after the removal: $("$WINE" reg query "$K" 2>&1 </dev/null)"
key_exists "$ENTRIES" || fail "the removal took the shared Uninstall key along"
echo "ok: the entry went with the product; the shared Uninstall key stays"

# ---- a key and icon of the project's own ------------------------------
project "$SCRATCH/own.toml" 'uninstall_key = "ZEntryOwn"
uninstall_icon = "<InstallDir>\\big.dat,0"'
"$BUILDER" "$SCRATCH/own.toml" -o "$SCRATCH/own.exe" >/dev/null
wine_run 120 "$SCRATCH/own.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup (own key)"
key_exists "$ENTRIES\\ZEntry Product" && fail "the default key was written beside uninstall_key"
expect_eq "$(wine_reg_get "$ENTRIES\\ZEntryOwn" DisplayIcon)" "$PF\\big.dat,0" "uninstall_icon"
wine_run 120 "$WINEPREFIX/drive_c/Program Files/ZEntry/Uninstall.exe" /SILENT
expect_eq "$WINE_RC" 1 "removal (own key)"
key_exists "$ENTRIES\\ZEntryOwn" && fail "the own key stayed after the removal"
echo "ok: uninstall_key and uninstall_icon"

# ---- no entry: opted out, or no uninstaller ---------------------------
for case in "uninstall_entry = false|opt-out" "|no uninstaller"; do
  extra=${case%|*}; what=${case#*|}
  project "$SCRATCH/none.toml" "$extra"
  [ "$what" = "no uninstaller" ] && printf '\n[options]\nno_uninstaller = true\n' >>"$SCRATCH/none.toml"
  "$BUILDER" "$SCRATCH/none.toml" -o "$SCRATCH/none.exe" >/dev/null
  "$BUILDER" inspect "$SCRATCH/none.exe" >"$SCRATCH/none.txt"
  grep -q 'CurrentVersion\\\\Uninstall' "$SCRATCH/none.txt" && fail "$what: the package carries an entry"
  wine_run 120 "$SCRATCH/none.exe" /SILENT
  expect_eq "$WINE_RC" 1 "silent setup ($what)"
  key_exists "$ENTRIES\\ZEntry Product" && fail "$what: an entry was written"
  echo "ok: $what writes no entry"
  rm -rf "$WINEPREFIX/drive_c/Program Files/ZEntry"
done
