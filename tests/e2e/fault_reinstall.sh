#!/usr/bin/env bash
# A second installation over the first, then the uninstaller: nothing of
# either installation is left. The first package installs a.txt, b.txt and a
# registry value; the second, over it, replaces a.txt and adds c.txt, a
# folder and a second value. The silent uninstaller of the second
# installation (which merged the first one's log) must leave the prefix as
# before the first. Between the two, a reinstallation that is aborted after
# its log phase must leave the first installation exactly as it was.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

mkdir -p "$SCRATCH/one" "$SCRATCH/two/extra"
printf 'a of the first\n' > "$SCRATCH/one/a.txt"
printf 'b of the first\n' > "$SCRATCH/one/b.txt"
printf 'a of the second, longer\n' > "$SCRATCH/two/a.txt"
printf 'c of the second\n' > "$SCRATCH/two/extra/c.txt"
project() {  # name files... (source:target pairs)
  local name=$1; shift
  {
    printf '[product]\nname = "Fault Reinstall"\ninstall_dir = "<ProgramFiles>\\\\Fault Reinstall"\n'
    local pair
    for pair in "$@"; do
      printf '[[files]]\nsource = "%s"\ntarget = "<InstallDir>\\\\%s"\n' "${pair%%:*}" "${pair#*:}"
    done
    printf '[[registry]]\nroot = "HKLM"\nkey = "Software\\\\Fault Reinstall"\nremoval = 2\n'
    printf '[[registry.values]]\nname = "%s"\ntype = "sz"\ndata = "yes"\n' "$name"
  } > "$SCRATCH/$name.toml"
  "$BUILDER" "$SCRATCH/$name.toml" -o "$SCRATCH/$name.exe" >/dev/null
}
project first one/a.txt:a.txt one/b.txt:b.txt
project second two/a.txt:a.txt 'two/extra/c.txt:extra\\c.txt'
# A reinstallation that fails after its log was merged into the first one's
# uninstaller (an abort action of phase 11): a new file in a new folder, a
# new key with a value, and a value in the first one's key. It writes no
# Add or Remove Programs entry: its rollback would delete the values it had
# written over the first one's entry (a rollback keeps no earlier data of a
# value; docs/project-file.md, "The Add or Remove Programs entry").
cat > "$SCRATCH/aborted.toml" <<'T'
[product]
name = "Fault Reinstall"
install_dir = "<ProgramFiles>\\Fault Reinstall"
uninstall_entry = false
[[files]]
source = "two/extra/c.txt"
target = "<InstallDir>\\aborted\\c.txt"
[[registry]]
root = "HKLM"
key = "Software\\Fault Reinstall\\Aborted"
removal = 2
[[registry.values]]
name = "aborted"
data = "yes"
[[registry]]
root = "HKLM"
key = "Software\\Fault Reinstall"
[[registry.values]]
name = "aborted"
data = "yes"
[[action]]
type = "abort"
phase = 11
T
"$BUILDER" "$SCRATCH/aborted.toml" -o "$SCRATCH/aborted.exe" >/dev/null

snapshot "$SCRATCH/before.snap"
dest="$WINEPREFIX/drive_c/Program Files/Fault Reinstall"
wine_run 120 "$SCRATCH/first.exe" /SILENT
expect_eq "$WINE_RC" 1 "first installation"
# The aborted reinstallation leaves the first installation as it was: its
# files, its registry entries and its uninstaller, byte for byte.
snapshot "$SCRATCH/first.snap"
cp "$dest/Uninstall.exe" "$SCRATCH/first-uninstaller.exe"
wine_run 120 "$SCRATCH/aborted.exe" /SILENT
expect_eq "$WINE_RC" 0 "reinstallation aborted in phase 11: the failure exit code"
sleep 0.5
expect_unchanged "$SCRATCH/first.snap" "reinstallation aborted after its log was merged"
cmp -s "$dest/Uninstall.exe" "$SCRATCH/first-uninstaller.exe" || fail "the first installation's uninstaller was changed"
echo "ok: the first installation's uninstaller is as it was"

wine_run 120 "$SCRATCH/second.exe" /SILENT
expect_eq "$WINE_RC" 1 "second installation over the first"
cmp -s "$dest/a.txt" "$SCRATCH/two/a.txt" || fail "a.txt is not the second's"
[ -f "$dest/b.txt" ] && [ -f "$dest/extra/c.txt" ] || fail "b.txt or c.txt missing after the second installation"
[ -n "$(wine_reg_get 'HKLM\Software\Fault Reinstall' first)" ] || fail "the first value is gone"
[ -n "$(wine_reg_get 'HKLM\Software\Fault Reinstall' second)" ] || fail "the second value is missing"
echo "ok: both installations are in place"

[ -f "$dest/Uninstall.exe" ] || fail "no uninstaller"
wine_run 120 "$dest/Uninstall.exe" /SILENT
expect_eq "$WINE_RC" 1 "uninstaller exit code"
wait_gone "$dest" 15 || fail "the product's folder is still there: $(find "$dest" | head)"
sleep 0.5
expect_unchanged "$SCRATCH/before.snap" "second installation, then uninstall"
