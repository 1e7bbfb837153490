#!/usr/bin/env bash
# The uninstaller and the plug-in the setup unpacks for later use cannot be
# swapped by another process of the same user, and what runs is what the
# package holds. The recording plug-in starts tools/swap_attempt.exe from
# EntryPoint0 (private/private_files.h: by then every start-up file is
# unpacked) on the folder it was loaded from; the tool tries to overwrite,
# delete-and-replace and rename-and-replace every qzt*.EXE and qzt*.DLL
# there with a hostile program (tools/record_start.exe, which writes
# "started.txt" beside itself when it runs).
#  1. A silent install: every attempt is refused, the folder is a new
#     "qzt<n>" folder in the temporary folder and is gone afterwards, the
#     installed Uninstall.exe starts with the uninstaller's own bytes, the
#     hostile program never ran.
#  2. A rolled-back silent install (its last volume is missing) with the
#     tool racing on for the whole run, the rollback's own copy of the
#     uninstaller included: the hostile program never ran, and the rollback
#     removed the files. (An attempt can spoil a copy only in the instant
#     between writing it and holding it; the check on the held handle then
#     refuses the copy and nothing is run: see docs/security.md.)
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
SETUP_EXE=${SWAP_SETUP:-$RUNTIME}
UNINSTALL_EXE=${SWAP_UNINSTALLER:-$ZELVAN_BUILD/win/zelvan-uninstall.exe}
TOOLS="$ZELVAN_BUILD/win/tools"
mkdir -p "$SCRATCH/src" "$SCRATCH/fixtures"
for n in 1 2 3; do head -c $((40000 + n * 9001)) /dev/urandom >"$SCRATCH/src/f$n.bin"; done
cp "$ZELVAN_BUILD/win/plugins/plugin_record.dll" "$SCRATCH/fixtures/"
cp "$TOOLS/record_start.exe" "$SCRATCH/hostile.exe"
RECORD_REAL=$(printf 'Z:%s' "$SCRATCH/record.log" | tr / '\\')
RECORD_TOML=${RECORD_REAL//\\/\\\\}
cat >"$SCRATCH/p.toml" <<T
[product]
name = "ZSwap"
install_dir = "C:\\\\Program Files\\\\ZSwap"
plugin_text = "$RECORD_TOML"
[setup]
silent = true
[resources]
plugin = "fixtures/plugin_record.dll"
[[files]]
source = "src/f1.bin"
target = "<InstallDir>\\\\f1.bin"
storage = "stored"
[[files]]
source = "src/f2.bin"
target = "<InstallDir>\\\\f2.bin"
storage = "stored"
[[files]]
source = "src/f3.bin"
target = "<InstallDir>\\\\f3.bin"
storage = "stored"
T
ZELVAN_RUNTIME="$SETUP_EXE" ZELVAN_UNINSTALLER="$UNINSTALL_EXE" \
  "$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" --volume-size 60000 >/dev/null
last=$(ls "$SCRATCH" | grep '^setup\.[0-9][0-9][0-9]$' | sort | tail -1)
[ -n "$last" ] || fail "expected the package over several volumes"
export ZELVAN_SWAP_TOOL=$(wine_path "$TOOLS/swap_attempt.exe")
export ZELVAN_SWAP_HOSTILE=$(wine_path "$SCRATCH/hostile.exe")
[ -n "$ZELVAN_SWAP_TOOL" ] && [ -n "$ZELVAN_SWAP_HOSTILE" ] || fail "winepath gave no path"
hostile_ran() { find "$WINEPREFIX/drive_c" "$SCRATCH" -name started.txt 2>/dev/null | grep -v "^$SCRATCH/started.txt$" || true; }
swaps() { tr -d '\r' 2>/dev/null <"$SCRATCH/record.log.swap" || true; }

# 1. Install, one round of attempts at start-up.
wine_run 120 "$SCRATCH/setup.exe" /SILENT
rc=$WINE_RC
grep -q "swap tool ran" "$SCRATCH/record.log" || fail "the plug-in did not run the swap tool: $(cat "$SCRATCH/record.log")"
echo "attempts: $(swaps | tr '\n' ';')"
ran=$(hostile_ran)
[ -z "$ran" ] || fail "the hostile program ran: $ran"
echo "ok: the hostile program never ran"
expect_eq "$rc" 1 "the silent setup installs"
# The recording plug-in moves the destination (EntryPoint6 rewrites it).
install=$(dirname "$(find "$WINEPREFIX/drive_c" -name f1.bin | head -1)")
[ -f "$install/f2.bin" ] || fail "no installation found"
size=$(stat -c %s "$UNINSTALL_EXE")
cmp -n "$size" "$UNINSTALL_EXE" "$install/Uninstall.exe" || fail "Uninstall.exe does not start with the uninstaller's bytes"
echo "ok: the installed Uninstall.exe is the package's uninstaller"
folder=$(tr -d '\r' <"$SCRATCH/record.log" | sed -n 's/^unpacked folder=//p' | head -1)
case "$folder" in
  'C:\users\'*'\Temp\qzt'[0-9]*'\') ;;
  *) fail "the plug-in was not loaded from a qzt folder of its own in the temporary folder: '$folder'" ;;
esac
unix_folder=$("$WINE" winepath -u "$folder" 2>/dev/null </dev/null | tr -d '\r')
[ -n "$unix_folder" ] && [ ! -e "$unix_folder" ] || fail "the private folder $folder is still there"
echo "ok: the files lived in the setup's own folder $folder, removed at the end"
! swaps | grep -q '^replaced' || fail "a swap got through: $(swaps | grep '^replaced' | tr '\n' ';')"
swaps | grep -qiE '^refused qzt[0-9-]+\.EXE$' || fail "the tool found no unpacked uninstaller to try"
swaps | grep -qiE '^refused qzt[0-9-]+\.DLL$' || fail "the tool found no unpacked plug-in to try"
echo "ok: every attempt on the unpacked uninstaller and plug-in was refused"
wine_run 120 "$install/Uninstall.exe" /SILENT
expect_eq "$WINE_RC" 1 "it uninstalls"

# 2. A rollback with the tool racing on.
rm -f "$SCRATCH/record.log" "$SCRATCH/record.log.swap"
rm -rf "$SCRATCH/record.log.files"
mv "$SCRATCH/$last" "$SCRATCH/$last.away"
ZELVAN_SWAP_RACE=60 wine_run 120 "$SCRATCH/setup.exe" /SILENT
rc=$WINE_RC
grep -q "swap racer started" "$SCRATCH/record.log" || fail "the plug-in did not start the racing tool"
sleep 2  # the racer ends once the private folder is gone
echo "attempts: $(swaps | sort | uniq -c | tr '\n' ';')"
ran=$(hostile_ran)
[ -z "$ran" ] || fail "the hostile program ran during the rollback: $ran"
echo "ok: the hostile program never ran"
expect_eq "$rc" 0 "the setup without its last volume fails"
# The racer also gets at files the setup has let go of (a library after it
# was unloaded, the rollback's copy after it ran): harmless, they are not
# used again. What counts: the hostile program never ran (above), and the
# rollback ran unless an attempt spoiled the rollback's copy before it was
# held (then the check refused the copy).
if [ -e "$install/f1.bin" ]; then
  swaps | grep -qE '^replaced qzt[0-9-]+\.EXE by write$' ||
    fail "the rollback did not remove f1.bin, and no attempt spoiled its copy: $(swaps | tr '\n' ';')"
  echo "note: a write reached the rollback's copy before it was held; the check refused it and nothing ran"
else
  echo "ok: the checked uninstaller rolled the installation back"
fi
