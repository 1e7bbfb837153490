#!/usr/bin/env bash
# Faults of the destination and the media under a silent setup, each ending
# with the prefix as before (no file, folder or registry entry of the
# product) and the failure exit code (0):
#  - the destination drive fills up in the middle of a large file: drive E:
#    is a 1 MB tmpfs of the test's own; the small files before the large one
#    pass the space check by their byte sizes but take a 4 KB page each, so
#    the large file runs out of room after part of it was written;
#  - the destination drive is read-only (the same tmpfs remounted read-only);
#  - the next volume is missing after the first files were written.
# Needs root (mount); without it the drive cases are skipped with a notice.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

mkdir -p "$SCRATCH/src/small"
for i in $(seq 1 120); do printf 'small file %d\n' "$i" > "$SCRATCH/src/small/s$i.txt"; done
head -c 700000 /dev/urandom > "$SCRATCH/src/large.bin"
project() {  # name install-dir storage extra-builder-args
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Fault Destination"
install_dir = "$2"
[[files]]
source = "src/small"
target = "<InstallDir>\\\\small\\\\"
[[files]]
source = "src/large.bin"
target = "<InstallDir>\\\\large.bin"
storage = "$3"
[[registry]]
root = "HKLM"
key = "Software\\\\Fault Destination"
removal = 2
[[registry.values]]
name = "Installed"
type = "sz"
data = "yes"
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" ${4:-} >/dev/null
}

snapshot "$SCRATCH/before.snap"

# ---- the destination drive full, and read-only --------------------------
mnt="$SCRATCH/drive-e"
mkdir -p "$mnt"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m,mode=0777 zelvan-fault "$mnt" 2>/dev/null; then
  at_exit "umount '$mnt' 2>/dev/null || umount -l '$mnt' 2>/dev/null"
  ln -s "$mnt" "$WINEPREFIX/dosdevices/e:"
  for storage in raw compressed; do
    project "full-$storage" 'E:\\Fault' "$storage"
    # A watcher notes the most bytes the drive held during the run: the run
    # must have written into the large file before it failed (not stopped at
    # the space check with nothing written).
    rm -f "$SCRATCH/stop-watch" "$SCRATCH/peak"
    # (Blocks in use from statfs: cheap enough to sample every few ms, so a
    # run that fills the drive and rolls back quickly is still seen.)
    ( peak=0; base=$(stat -f -c '%b %f %S' "$mnt" | awk '{print ($1-$2)*$3}')
      while [ ! -e "$SCRATCH/stop-watch" ]; do
        used=$(stat -f -c '%b %f %S' "$mnt" 2>/dev/null | awk -v b="$base" '{print ($1-$2)*$3-b}')
        [ "${used:-0}" -gt "$peak" ] && peak=$used && echo "$peak" > "$SCRATCH/peak"
        sleep 0.005; done ) &
    watcher=$!
    wine_run 120 "$SCRATCH/full-$storage.exe" /SILENT
    touch "$SCRATCH/stop-watch"; wait "$watcher" || true; rm -f "$SCRATCH/stop-watch"
    expect_eq "$WINE_RC" 0 "drive full ($storage): failure exit code, no box"
    peak=$(cat "$SCRATCH/peak" 2>/dev/null || echo 0)
    [ "$peak" -gt 100000 ] || fail "drive full ($storage): the run wrote only $peak bytes (stopped before the large file?)"
    echo "ok: drive full ($storage): $peak bytes were on the drive during the run"
    expect_eq "$(find "$mnt" -mindepth 1 | wc -l)" 0 "drive full ($storage): the drive is empty again"
    expect_unchanged "$SCRATCH/before.snap" "drive full ($storage)"
  done
  # The whole package fits when the drive is larger: the case above failed
  # for want of room, not for another reason.
  umount "$mnt"; mount -t tmpfs -o size=4m,mode=0777 zelvan-fault "$mnt"
  wine_run 120 "$SCRATCH/full-raw.exe" /SILENT
  expect_eq "$WINE_RC" 1 "4 MB drive: the same package installs"
  cmp "$SCRATCH/src/large.bin" "$mnt/Fault/large.bin" || fail "4 MB drive: large.bin differs"
  umount "$mnt"; mount -t tmpfs -o size=4m,mode=0777 zelvan-fault "$mnt"
  snapshot "$SCRATCH/before.snap"  # the 4 MB run's registry entries are its own
  mount -o remount,ro "$mnt"
  wine_run 120 "$SCRATCH/full-raw.exe" /SILENT
  expect_eq "$WINE_RC" 0 "read-only drive: failure exit code, no box"
  expect_unchanged "$SCRATCH/before.snap" "read-only drive"
else
  echo "notice: no tmpfs mount (not root or no permission): drive-full and read-only cases skipped"
fi

# ---- the next volume missing --------------------------------------------
project vol '<ProgramFiles>\\Fault Volumes' raw "--volume-size 65536"
ls "$SCRATCH"/vol.[0-9][0-9][0-9] >/dev/null || fail "no volume files"
rm -f "$SCRATCH/vol.003"
wine_run 120 "$SCRATCH/vol.exe" /SILENT
expect_eq "$WINE_RC" 0 "missing volume: failure exit code, no box"
expect_unchanged "$SCRATCH/before.snap" "missing volume"
