#!/usr/bin/env bash
# Rollback of a real silent setup: a package built with zelvan-build over
# several volumes, whose last volume is missing, fails in the middle of its
# file phase after earlier files (in new nested folders, one of them a
# shared file with its SharedDLLs count) are in place. The exit path's
# RollBack writes the log into the uninstaller the setup extracted from its
# package and runs it with /SILENT /NOREMOVE; afterwards the prefix is as
# before: no file, no folder, no count, no uninstaller.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
wine_fresh_prefix "$TEST_NAME"
src="$SCRATCH/src"
mkdir -p "$src"
for n in 1 2 3 4 5; do head -c $((60000 + n * 7001)) /dev/urandom >"$src/f$n.bin"; done
cp "$ZELVAN_BUILD/win/tools/version_fixture.dll" "$src/shared.dll"
cat >"$SCRATCH/p.toml" <<'T'
[product]
name = "Real Rollback"
install_dir = "C:\\Program Files\\ZReal"
[setup]
silent = true
[[files]]
source = "src/f1.bin"
target = "<InstallDir>\\a\\b\\f1.bin"
storage = "raw"
[[files]]
source = "src/shared.dll"
target = "<CommonFiles>\\ZRealShared\\shared.dll"
attributes = ["shared"]
[[files]]
source = "src/f2.bin"
target = "<InstallDir>\\a\\f2.bin"
[[files]]
source = "src/f3.bin"
target = "<InstallDir>\\c\\f3.bin"
storage = "raw"
[[files]]
source = "src/f4.bin"
target = "<InstallDir>\\f4.bin"
[[files]]
source = "src/f5.bin"
target = "<InstallDir>\\f5.bin"
storage = "raw"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" --volume-size 50000
"$BUILDER" inspect "$SCRATCH/setup.exe" >"$SCRATCH/package.txt"
grep -q 'uninstaller size *[1-9]' "$SCRATCH/package.txt" || fail "the package carries no uninstaller"
last=$(ls "$SCRATCH" | grep '^setup\.[0-9][0-9][0-9]$' | sort | tail -1)
[ -n "$last" ] && [ "$last" != setup.002 ] || fail "expected the package over at least three volumes"

# Windows has this key; a fresh Wine prefix does not, and without it the
# file installation counts nothing (and records the shared file nowhere).
"$WINE" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /f >/dev/null 2>&1 </dev/null
snapshot "$SCRATCH/before"
temp_before=$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' -type f | wc -l)
mv "$SCRATCH/$last" "$SCRATCH/$last.away"  # the last file's end is missing
wine_run 120 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 0 "a missing volume fails the silent setup"
sleep 0.5
snapshot "$SCRATCH/after"
diff "$SCRATCH/before" "$SCRATCH/after" || fail "the rolled-back setup left something behind"
expect_eq "$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' -type f | wc -l)" "$temp_before" \
  "nothing left in the temporary folder"
echo "ok: the failed setup is rolled back: no file, folder, shared count or uninstaller"

# The same package without an uninstaller: the runtime's own rollback
# deletes the recorded files and folders but touches no shared file (the
# file installation records a shared file only in the shared list): the
# shared DLL, its folder and its count stay. That they stay here shows that
# the failure came after the shared file was in place, and that above they
# went with the uninstaller.
sed -i 's/^silent = true$/silent = true\n[options]\nno_uninstaller = true/' "$SCRATCH/p.toml"
rm -f "$SCRATCH"/setup.[0-9][0-9][0-9] "$SCRATCH/$last.away"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" --volume-size 50000 >/dev/null
rm -f "$SCRATCH/$last"
wine_run 120 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 0 "the package without uninstaller fails the same way"
sleep 0.5
snapshot "$SCRATCH/after-nouninst"
diff "$SCRATCH/before" "$SCRATCH/after-nouninst" | grep '^[<>]' >"$SCRATCH/diff" || true
expect_eq "$(cat "$SCRATCH/diff")" "> D ./Program Files/Common Files/ZRealShared
> F ./Program Files/Common Files/ZRealShared/shared.dll $(md5sum <"$src/shared.dll" | cut -c1-32)
> V [HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs] \"C:\\\\Program Files\\\\Common Files\\\\ZRealShared\\\\shared.dll\"=dword:00000001" \
  "without the uninstaller only the shared file stays"
