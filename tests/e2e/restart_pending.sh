#!/usr/bin/env bash
# Files in use replaced at the next restart, and the restart itself.
# Posed as Windows XP: a target held open without delete sharing cannot be
# moved aside, so the new file goes to a temporary file and the pair is
# scheduled in PendingFileRenameOperations (temporary onto target).
# Posed as Windows 98: the pair goes to WININIT.INI's [Rename] section as
# short paths. With option bit 0x2 (restart_at_end) the silent setup asks
# for the restart and ends with the success code. Under Wine the request
# (ExitWindowsEx with EWX_REBOOT) runs the prefix's own restart processing
# (wineboot): it ends the session of this private prefix only, carries out
# WININIT.INI's renames and renames the file to wininit.bak. That is how the
# test observes the restart: WININIT.INI has become wininit.bak, holding the
# line the setup wrote. (The target is held without any sharing for the
# whole run, so the rename itself cannot happen; with a looser hold the
# file phase deletes the old target first, and Wine's hashed short names of
# a file that no longer exists do not resolve back to the long name.)
source "$(dirname "$0")/../lib/e2e.sh"
HOLD="$ZELVAN_BUILD/win/tools/holdfile.exe"
SESSION='HKLM\System\CurrentControlSet\Control\Session Manager'
mkdir -p "$SCRATCH/src"
printf 'new content\n' > "$SCRATCH/src/busy.dat"

# project NAME [OPTIONS-LINES]
project() {
  printf '[product]\nname = "Pending Test"\ninstall_dir = "C:\\\\Pending Place"\n[setup]\nsilent = true\n[options]\nreplace_in_use_at_restart = true\n%s\n[[files]]\nsource = "src/busy.dat"\ntarget = "<InstallDir>\\\\Busy Data File.dat"\n' "${2:-}" > "$SCRATCH/$1.toml"
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null
}
# hold MODE: the old file at the target, held by holdfile until release.
hold() {
  dest="$WINEPREFIX/drive_c/Pending Place"
  rm -rf "$dest" "$WINEPREFIX/drive_c/hold"; mkdir -p "$dest" "$WINEPREFIX/drive_c/hold"
  printf 'old content\n' > "$dest/Busy Data File.dat"
  "$WINE" "$HOLD" "$1" 'C:\Pending Place\Busy Data File.dat' 'C:\hold\ready' 'C:\hold\stop' 60 </dev/null &
  for _ in $(seq 100); do [ -e "$WINEPREFIX/drive_c/hold/ready" ] && break; sleep 0.1; done
  [ -e "$WINEPREFIX/drive_c/hold/ready" ] || fail "holdfile did not start"
}
release() { touch "$WINEPREFIX/drive_c/hold/stop"; wait; }
qzt_file() { find "$WINEPREFIX/drive_c" -name 'qzt*.tmp' 2>/dev/null | head -1; }
project plain
project restart 'restart_at_end = true'

# ---------------------------------------------------------------- Windows XP
wine_fresh_prefix "$TEST_NAME-xp"
wine_pose winxp
hold exclusive
wine_run 120 "$SCRATCH/plain.exe"
release
expect_eq "$WINE_RC" 1 "XP: silent setup succeeds"
temp=$(qzt_file)
[ -n "$temp" ] || fail "XP: no temporary file"
expect_eq "$(cat "$temp")" "new content" "XP: the new file waits in $(basename "$temp")"
pending=$(wine_reg_get "$SESSION" PendingFileRenameOperations)
echo "PendingFileRenameOperations: $pending"
tempwin=$(wine_path "$temp")
case "$pending" in
  *"\\??\\$tempwin\\0!\\??\\C:\\Pending Place\\Busy Data File.dat"*) ;;
  *) fail "XP: the replacement is not scheduled" ;;
esac
echo "ok: XP: temporary onto target (replacing) in PendingFileRenameOperations"
wineserver -k >/dev/null 2>&1 || true

# ---------------------------------------------------------------- Windows 98
wine_fresh_prefix "$TEST_NAME-98"
wine_pose win98
WININIT="$WINEPREFIX/drive_c/windows/WININIT.INI"
hold exclusive
wine_run 120 "$SCRATCH/plain.exe"
release
expect_eq "$WINE_RC" 1 "98: silent setup succeeds"
temp=$(qzt_file)
[ -n "$temp" ] || fail "98: no temporary file"
short_path() { "$WINE" winepath -s "$1" </dev/null | tr -d "\r"; }
short_target=$(short_path 'C:\Pending Place\Busy Data File.dat')
short_temp=$(short_path "$(wine_path "$temp")")
case "$short_target$short_temp" in *' '*|'') fail "98: no short forms ($short_target, $short_temp)" ;; esac
ini=$(tr -d '\r' < "$WININIT" 2>/dev/null || true)
expect_eq "$ini" "[Rename]"$'\n'"$short_target=$short_temp" "98: WININIT.INI [Rename] short target = short temporary"
expect_eq "$(cat "$dest/Busy Data File.dat")" "old content" "98 without restart: the target is unchanged"

# With the restart option: scheduled first, then the restart request.
rm -f "$WININIT"; find "$WINEPREFIX/drive_c/windows" -maxdepth 1 -iname wininit.bak -delete
find "$WINEPREFIX/drive_c" -name 'qzt*.tmp' -delete
hold exclusive
wine_run 120 "$SCRATCH/restart.exe"
release
expect_eq "$WINE_RC" 1 "98 with restart_at_end: ends with the success code"
for _ in $(seq 50); do [ -e "$WININIT" ] || break; sleep 0.1; done
[ -e "$WININIT" ] && fail "98: WININIT.INI was not processed (no restart requested)"
grep -qiF "$short_target=" "$(find "$WINEPREFIX/drive_c/windows" -maxdepth 1 -iname wininit.bak | head -1)" ||
  fail "98: the processed WININIT.INI did not hold the replacement"
echo "ok: 98: the restart request ran the prefix's restart processing of WININIT.INI"
exit 0
