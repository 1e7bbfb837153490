#!/usr/bin/env bash
# The whole silent install run with a plug-in and an uninstaller: the hooks
# in their silent order with their arguments, EntryPoint7 moving the
# destination, the service slots reaching the log and the variables, the
# uninstall log appended to the installed uninstaller (and merged by a second
# run), the exit code with and without "/REVERT"; a hook answering 0 and a
# failing registry phase end through the exit path and roll back; a plug-in
# whose every export faults counts as going on.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
PLUGINS="$ZELVAN_BUILD/win/plugins"
PROBE="$ZELVAN_BUILD/win/tools/log_probe.exe"
DRIVE_C="$WINEPREFIX/drive_c"
unix_of() { local p=${1#[Cc]:\\}; echo "$DRIVE_C/${p//\\//}"; }  # C:\a\b -> prefix path

mkdir -p "$SCRATCH/src" "$DRIVE_C/plugin"
printf 'MZ tool\n' > "$SCRATCH/src/tool.exe"
printf 'read me\n' > "$SCRATCH/src/readme.txt"
cp "$PROBE" "$SCRATCH/src/uninstaller.exe"

# project PLUGIN EXTRA: a package (with the plug-in when PLUGIN is not empty) with two files, a registry value that shows
# the plug-in's variables, an INI entry and a shortcut.
project() {
  local plugin_line=""
  [ -z "$1" ] || plugin_line="plugin = \"$1\""
  cat <<T
[product]
name = "Zelvan Run"
install_dir = "C:\\\\Zelvan Run"
uninstaller = "<InstallDir>\\\\Uninstall.exe"
plugin_text = "C:\\\\plugin\\\\record.txt"

[resources]
$plugin_line
uninstaller = "src/uninstaller.exe"

[[files]]
source = "src/tool.exe"
target = "<InstallDir>\\\\tool.exe"

[[files]]
source = "src/readme.txt"
target = "<InstallDir>\\\\docs\\\\readme.txt"

[[registry]]
root = "HKCU"
key = "Software\\\\Zelvan Run"
  [[registry.values]]
  name = "FromPlugin"
  data = "<PluginText2>|<PluginNumber2>|<InstallDir>"

[[ini]]
file = "<InstallDir>\\\\run.ini"
section = "Run"
key = "Dir"
value = "<InstallDir>"

[[shortcut]]
target = "<InstallDir>\\\\tool.exe"
link = "<ShortcutDir>\\\\Tool.lnk"
${2:-}
T
}

# The rollback runs a checked copy of the extracted uninstaller (here the
# probe, which keeps a copy of itself with the log it was given, in
# ZELVAN_PROBE_DIR: it runs from the setup's private folder, which goes at
# the end) "/SILENT /NOREMOVE": the log of the latest such start, read by
# the builder's inspector.
mkdir -p "$SCRATCH/probe"
export ZELVAN_PROBE_DIR=$(wine_path "$SCRATCH/probe")
rollback_log() {
  local copy
  copy=$(ls -t "$SCRATCH"/probe/*.EXE.copy | head -1)
  tr -d '\r' < "${copy%.copy}.cmdline" | grep -q ' /SILENT /NOREMOVE$' || fail "rollback start: $(cat "${copy%.copy}.cmdline")"
  "$BUILDER" inspect "$copy"
  rm -f "$copy"
}

# --- the recording plug-in: hooks, destination, slots, log --------------------
# Slot 3 counts in SharedDLLs, which a fresh prefix does not have yet.
wine_reg_set 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' 'C:\other.dll' REG_DWORD 1
project "$PLUGINS/plugin_record.dll" > "$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe"
wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup with the recording plug-in succeeds"

calls=$(tr -d '\r' < "$DRIVE_C/plugin/record.txt" | grep -o '^\(AdvancedEntry\|EntryPoint[0-9_]*\)' | tr '\n' ' ')
expect_eq "$calls" "AdvancedEntry EntryPoint0 EntryPoint1 EntryPoint1_5 EntryPoint2 EntryPoint3 EntryPoint4 EntryPoint5 EntryPoint6 EntryPoint7 EntryPoint8 EntryPoint9 EntryPoint10 EntryPoint11 EntryPoint12 EntryPoint13 " "every hook once, in the silent order"
record=$(tr -d '\r' < "$DRIVE_C/plugin/record.txt")
grep -qx 'EntryPoint7 window=00000000 folder=C:\\Zelvan Run' <<<"$record" || fail "EntryPoint7 arguments: $(grep EntryPoint7 <<<"$record")"
grep -qx 'EntryPoint9 window=00000000 type=2' <<<"$record" || fail "EntryPoint9 arguments: $(grep EntryPoint9 <<<"$record")"
grep -q '^EntryPoint1_5 window=00000000 language=' <<<"$record" || fail "EntryPoint1_5 arguments"
grep -qx 'slot8 Silent=1' <<<"$record" || fail "slot 8 in a silent setup: $(grep slot8 <<<"$record")"
echo "ok: hook arguments (no window in silent mode, the destination, the installation type)"

# EntryPoint7 rewrote the destination: everything went there.
dest="$DRIVE_C/Rewritten/By Plugin"
[ -f "$dest/tool.exe" ] && [ -f "$dest/docs/readme.txt" ] || fail "files not in the destination EntryPoint7 chose"
[ ! -e "$DRIVE_C/Zelvan Run" ] || fail "the original destination was created"
echo "ok: EntryPoint7 changed where the files go"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Run' FromPlugin)" 'set by the plug-in|4242|C:\Rewritten\By Plugin' \
  "slots 12 and 13 set variables the package's texts use"
tr -d '\r' < "$dest/run.ini" | grep -qxF 'Dir=C:\Rewritten\By Plugin' || fail "INI entry: $(cat "$dest/run.ini")"
echo "ok: INI entry in a new file"

# The uninstaller carries the log, read back by the builder's inspector.
[ ! -e "$dest/Uninstall.exe" ] && fail "no uninstaller at the destination"
"$BUILDER" inspect "$dest/Uninstall.exe" > "$SCRATCH/log1.txt" || fail "inspect: $(cat "$SCRATCH/log1.txt")"
log=$(cat "$SCRATCH/log1.txt")
sections=$(grep -o '^[A-Z][a-z]*:' <<<"$log" | tr '\n' ' ')
expect_eq "$sections" "Shared: Backups: Files: Directories: Registry: " "the log's sections in their order"
for entry in 'C:\plugin\file.txt' 'C:\Rewritten\By Plugin\tool.exe' 'C:\Rewritten\By Plugin\docs\readme.txt' \
             'C:\Rewritten\By Plugin\run.ini' 'C:\plugin\shared.dll' 'C:\plugin\made\by\plugin' \
             'C:\Rewritten\By Plugin\docs'; do
  grep -qxF "  $entry" <<<"$log" || fail "log entry '$entry' missing:
$log"
done
grep -qF 'Tool.lnk' <<<"$log" || fail "the shortcut is not in the log"
grep -q 'key "PluginKey"' <<<"$log" || fail "slot 1's key is not in the registry part"
grep -q 'value "PluginValue"' <<<"$log" || fail "slot 2's value is not in the registry part"
grep -q 'key "Zelvan Run"' <<<"$log" || fail "the package's key is not in the registry part"
echo "ok: files, folders, the shortcut and slots 0-5 reach the log"
size1=$(stat -c %s "$dest/Uninstall.exe")
probe_size=$(stat -c %s "$PROBE")
trailer=$(tail -c 4 "$dest/Uninstall.exe" | od -An -tu4 | tr -d ' ')
expect_eq "$trailer" "$probe_size" "the trailing size word is the uninstaller's own size"

# A second run with "/REVERT" merges into the installed uninstaller's log.
wine_run 120 "$SCRATCH/setup.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 0 "success with /REVERT exits 0"
trailer=$(tail -c 4 "$dest/Uninstall.exe" | od -An -tu4 | tr -d ' ')
expect_eq "$trailer" "$probe_size" "the trailing size word after the merges"
"$BUILDER" inspect "$dest/Uninstall.exe" > "$SCRATCH/log2.txt" || fail "inspect after the merge"
# The second run finds its files in place (not recorded again); the plug-in's
# entries and the shortcut are recorded again and merged in front.
expect_eq "$(grep -E '^(Shared|Files):' "$SCRATCH/log2.txt" | tr '\n' ' ')" "Shared: 2 Files: 7 " "the merge adds the second run's entries"
expect_eq "$(grep -A1 '^Files:' "$SCRATCH/log2.txt" | tail -1)" "$(grep -A1 '^Files:' "$SCRATCH/log1.txt" | tail -1)" "newest first: the merged shortcut heads the files"
expect_eq "$(grep -A7 '^Files:' "$SCRATCH/log2.txt" | tail -5)" "$(grep -A5 '^Files:' "$SCRATCH/log1.txt" | tail -5)" "the first run's entries follow unchanged"

# --- a hook that answers 0 ends the setup and rolls back ----------------------
wine_fresh_prefix "${TEST_NAME}_stop"
DRIVE_C="$WINEPREFIX/drive_c"
mkdir -p "$DRIVE_C/plugin"
printf 'made before\n' > "$DRIVE_C/plugin/file.txt"
project "$PLUGINS/plugin_stop.dll" > "$SCRATCH/stop.toml"
"$BUILDER" "$SCRATCH/stop.toml" -o "$SCRATCH/stop.exe"
wine_run 120 "$SCRATCH/stop.exe" /SILENT
expect_eq "$WINE_RC" 0 "a hook answering 0 fails the setup"
calls=$(tr -d '\r' < "$DRIVE_C/plugin/record.txt" | grep -o '^\(AdvancedEntry\|EntryPoint[0-9_]*\)' | tr '\n' ' ')
expect_eq "$calls" "AdvancedEntry EntryPoint0 " "nothing is called after the hook that answered 0"
rollback_log > "$SCRATCH/rollback1.txt"
grep -qxF '  uninstall root  (none: rollback log)' "$SCRATCH/rollback1.txt" || fail "not a rollback log: $(cat "$SCRATCH/rollback1.txt")"
for entry in 'C:\plugin\file.txt' 'C:\plugin\made\by\plugin' 'C:\plugin\made'; do
  grep -qxF "  $entry" "$SCRATCH/rollback1.txt" || fail "rollback log lacks '$entry': $(cat "$SCRATCH/rollback1.txt")"
done
grep -q 'key "PluginKey" flags Remove+Recorded' "$SCRATCH/rollback1.txt" || fail "rollback log lacks slot 1's key"
echo "ok: the exit path ran the uninstaller silently with a rollback log of what the plug-in recorded"
wine_run 120 "$SCRATCH/stop.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 1 "the same failure with /REVERT exits 1"

# --- every export faulting counts as going on ---------------------------------
project "$PLUGINS/plugin_fault.dll" > "$SCRATCH/fault.toml"
"$BUILDER" "$SCRATCH/fault.toml" -o "$SCRATCH/fault.exe"
wine_run 120 "$SCRATCH/fault.exe" /SILENT
expect_eq "$WINE_RC" 1 "a plug-in whose hooks raise access violations does not stop the setup"
# Its EntryPoint7 rewrites the folder before it faults: the rewrite stands.
[ -f "$DRIVE_C/Rewritten/By Plugin/tool.exe" ] || fail "files not installed with the faulting plug-in"
[ -f "$DRIVE_C/Rewritten/By Plugin/Uninstall.exe" ] || fail "no uninstaller with the faulting plug-in"
echo "ok: the files and the uninstaller are in place"

# --- a failing registry phase rolls the run back ------------------------------
long=$(printf 'k%.0s' $(seq 300))
project "" "
[[registry]]
root = \"HKCU\"
key = \"Software\\\\Zelvan Run Bad\\\\$long\"
" > "$SCRATCH/bad.toml"
"$BUILDER" "$SCRATCH/bad.toml" -o "$SCRATCH/bad.exe"
rm -rf "$DRIVE_C/Zelvan Run"
wine_run 120 "$SCRATCH/bad.exe" /SILENT
expect_eq "$WINE_RC" 0 "a key that cannot be created fails the run"
rollback_log > "$SCRATCH/rollback2.txt"
for entry in 'C:\Zelvan Run\tool.exe' 'C:\Zelvan Run\docs\readme.txt' 'C:\Zelvan Run\docs' 'C:\Zelvan Run'; do
  grep -qxF "  $entry" "$SCRATCH/rollback2.txt" || fail "rollback log lacks '$entry': $(cat "$SCRATCH/rollback2.txt")"
done
# The faulting plug-in's run made the key: it existed, so only the value
# goes. The parent that the failing key's run made on its way is in the log
# as made (flags Remove), for the uninstaller to remove (the stand-in here only
# keeps the log; registry_ini_shortcuts.sh runs the real one).
registry=$(sed -n '/^Registry:/,$p' "$SCRATCH/rollback2.txt")
existed=$'    key "Software" flags none\n      key "Zelvan Run" flags none\n        value "FromPlugin" flags Remove'
[[ "$registry" == *"$existed"* ]] || fail "the key that existed and the value the run set: $registry"
grep -qxF '      key "Zelvan Run Bad" flags Remove' <<<"$registry" || fail "the parent made on the way: $registry"
[ ! -e "$DRIVE_C/Zelvan Run/Uninstall.exe" ] || fail "a failed run left an uninstaller"
echo "ok: the failed registry phase rolls back the files, folders and the value set in a key that existed"
wine_run 120 "$SCRATCH/bad.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 1 "the failed run with /REVERT exits 1"

# The same package without an uninstaller: the rollback deletes the recorded
# files and folders itself.
grep -v '^uninstaller = "src/uninstaller.exe"$' "$SCRATCH/bad.toml" > "$SCRATCH/bad-alone.toml"
"$BUILDER" "$SCRATCH/bad-alone.toml" -o "$SCRATCH/bad-alone.exe"
rm -rf "$DRIVE_C/Zelvan Run"
wine_run 120 "$SCRATCH/bad-alone.exe" /SILENT
expect_eq "$WINE_RC" 0 "without an uninstaller, the failing registry phase fails the run too"
[ ! -e "$DRIVE_C/Zelvan Run" ] || fail "not rolled back: $(find "$DRIVE_C/Zelvan Run")"
echo "ok: the installed files and the folders made for them are gone again"

# --- merging into an installed uninstaller whose log is version "102" -------
# The old uninstaller: the probe with a twice-sealed log (the sealed-block
# form: an additive keystream, step and start, eight checksum lanes) and the
# trailing size word.
mkdir -p "$DRIVE_C/Old Run"
python3 - "$PROBE" "$DRIVE_C/Old Run/Uninstall.exe" <<'P'
import struct, sys
def seal(b, step, start):
    key, out = start, bytearray()
    for x in b:
        key = (key + step) & 0xFF
        out.append((x + key) & 0xFF)
    out += bytes([step, start])
    lanes = [0] * 8
    for i, x in enumerate(out):
        lanes[i % 8] = (lanes[i % 8] + x) & 0xFF
    return bytes(out) + bytes(lanes)
exe = open(sys.argv[1], "rb").read()
log = (b"Old Run\0" + b"102\0" + b"C:\\Old Run\0\r\n" + b"Shared:\r\nC:\\old\\shared.dll\r\n"
       b"Backups:\r\nFiles:\r\nC:\\Old Run\\old.txt\r\nDirectories:\r\nC:\\Old Run\r\nRegistry:\r\n")
open(sys.argv[2], "wb").write(exe + seal(seal(log, 7, 33), 11, 200) + struct.pack("<I", len(exe)))
P
"$BUILDER" inspect "$DRIVE_C/Old Run/Uninstall.exe" > "$SCRATCH/old.txt" || fail "the 102 fixture does not read: $(cat "$SCRATCH/old.txt")"
grep -qxF '  version         102' "$SCRATCH/old.txt" || fail "fixture version: $(cat "$SCRATCH/old.txt")"
project "" | sed -e 's/^name = "Zelvan Run"$/name = "Old Run"/' \
  -e 's/^install_dir = .*/install_dir = "C:\\\\Old Run"/' > "$SCRATCH/old.toml"
"$BUILDER" "$SCRATCH/old.toml" -o "$SCRATCH/old.exe"
wine_run 120 "$SCRATCH/old.exe" /SILENT
expect_eq "$WINE_RC" 1 "a setup over an installed 102 uninstaller succeeds"
"$BUILDER" inspect "$DRIVE_C/Old Run/Uninstall.exe" > "$SCRATCH/old2.txt" || fail "merged 102 log: $(cat "$SCRATCH/old2.txt")"
log=$(cat "$SCRATCH/old2.txt")
grep -qxF '  version         102' <<<"$log" || fail "the merge keeps the log's version: $log"
grep -qxF '  uninstall root  C:\Old Run' <<<"$log" || fail "root of a 102 log after the merge: $log"
expect_eq "$(grep -A5 '^Files:' <<<"$log" | tail -4 | tr '\n' '|')" '  C:\Old Run\run.ini|  C:\Old Run\docs\readme.txt|  C:\Old Run\tool.exe|  C:\Old Run\old.txt|' \
  "the new files are merged in front of the 102 log's own"
grep -qxF '  C:\old\shared.dll' <<<"$log" || fail "the 102 log's shared entry stays: $log"
expect_eq "$(tail -c 4 "$DRIVE_C/Old Run/Uninstall.exe" | od -An -tu4 | tr -d ' ')" "$(stat -c %s "$PROBE")" "the size word after merging into a 102 log"

# --- a log with nothing recorded ----------------------------------------------
cat > "$SCRATCH/empty.toml" <<T
[product]
name = "Zelvan Empty"
install_dir = "C:\\\\Zelvan Empty"

[resources]
uninstaller = "src/uninstaller.exe"
T
"$BUILDER" "$SCRATCH/empty.toml" -o "$SCRATCH/empty.exe"
wine_run 120 "$SCRATCH/empty.exe" /SILENT
expect_eq "$WINE_RC" 1 "a package that installs nothing succeeds"
"$BUILDER" inspect "$DRIVE_C/Zelvan Empty/Uninstall.exe" > "$SCRATCH/empty.txt" || fail "empty log: $(cat "$SCRATCH/empty.txt")"
expect_eq "$(grep -E '^(Shared|Backups|Files|Directories):' "$SCRATCH/empty.txt" | tr '\n' ' ')" "Shared: 0 Backups: 0 Files: 0 Directories: 1 " \
  "a log with nothing recorded but the destination folder"
grep -qxF '  C:\Zelvan Empty' "$SCRATCH/empty.txt" || fail "the destination folder: $(cat "$SCRATCH/empty.txt")"

# --- a destination drive that does not exist: no free space to be had ---------
# The run stops before anything is written. (The drive's free space reads as
# 0, so the space check refuses; the folder could not be created either, so
# this does not tell the two apart: the host has no small drive to offer.)
sed 's/^install_dir = .*/install_dir = "Q:\\\\Nowhere"/' "$SCRATCH/old.toml" > "$SCRATCH/space.toml"
"$BUILDER" "$SCRATCH/space.toml" -o "$SCRATCH/space.exe"
wine_run 120 "$SCRATCH/space.exe" /SILENT
expect_eq "$WINE_RC" 0 "a destination drive without the space fails the silent setup"
wine_run 120 "$SCRATCH/space.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 1 "the same with /REVERT"
