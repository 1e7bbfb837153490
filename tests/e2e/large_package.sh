#!/usr/bin/env bash
# Packages past 2 GiB and past 4 GiB install. The runtime addresses a volume
# with unsigned 32-bit offsets; a seek to an offset of 2 GiB or more once went
# to the system as a negative number, and the setup reported a checksum
# mismatch. The large packages are made from small built ones by
# tests/lib/sparse_package.py, which puts a sparse hole of 2.3 GB in front of
# the file stream of each volume: the package header, the tail and every
# entry then lie past 2 GiB, and the holes cost no disk.
#  - one volume of 2.3 GB: compressed, stored (stored blocks) and raw entries;
#  - the same files over volumes of 2.3 GB each, more than 4 GiB in all, with
#    entries that span from one volume into the next.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
HOLE=2300000000

mkdir -p "$SCRATCH/src"
python3 -c "import sys; sys.stdout.write(''.join('line %d of a compressible file\n' % i for i in range(8000)))" \
  > "$SCRATCH/src/a.txt"
head -c 300000 /dev/urandom > "$SCRATCH/src/b.bin"
head -c 300000 /dev/urandom > "$SCRATCH/src/c.bin"
head -c 300000 /dev/urandom > "$SCRATCH/src/d.bin"
printf 'last\r\n' > "$SCRATCH/src/e.txt"
for k in 1 2 3 4 5; do head -c 150000 /dev/urandom > "$SCRATCH/src/skip$k.bin"; done
project() {  # name: the real files with skipped ones (for Windows 95 only)
  # between them: the holes of the later volumes go into the skipped data
  local f storage k=0
  {
    printf '[product]\nname = "Large %s"\ninstall_dir = "<ProgramFiles>\\\\Large %s"\n' "$1" "$1"
    for f in a.txt b.bin c.bin d.bin e.txt; do
      storage=compressed
      [ "$f" = b.bin ] && storage=stored
      [ "$f" = c.bin ] && storage=raw
      printf '[[files]]\nsource = "src/%s"\ntarget = "<InstallDir>\\\\%s"\nstorage = "%s"\n' "$f" "$f" "$storage"
      k=$((k + 1))
      printf '[[files]]\nsource = "src/skip%s.bin"\ntarget = "<InstallDir>\\\\skip%s.bin"\ncondition = { os = ["95"] }\n' $k $k
    done
    printf '[[registry]]\nroot = "HKLM"\nkey = "Software\\\\Large %s"\n' "$1"
    printf '[[registry.values]]\nname = "Installed"\ndata = "yes"\n'
  } > "$SCRATCH/$1.toml"
}
installed() {  # name: the files are there, byte for byte
  local dir="$WINEPREFIX/drive_c/Program Files/Large $1" f
  for f in a.txt b.bin c.bin d.bin e.txt; do
    cmp "$SCRATCH/src/$f" "$dir/$f" || fail "$1: $f differs"
  done
  expect_eq "$(wine_reg_get "HKLM\\Software\\Large $1" Installed)" yes "$1: the registry value"
  echo "ok: $1: every file installed, byte for byte"
}

# ---- one volume past 2 GiB
project single
"$BUILDER" "$SCRATCH/single.toml" -o "$SCRATCH/single.exe" >/dev/null
mkdir -p "$SCRATCH/big"
python3 "$ZELVAN_ROOT/tests/lib/sparse_package.py" "$SCRATCH/single.exe" "$SCRATCH/big/single.exe" $HOLE
size=$(stat -c %s "$SCRATCH/big/single.exe")
[ "$size" -gt 2147483648 ] || fail "the single-volume package is only $size bytes"
used=$(du -k "$SCRATCH/big/single.exe" | cut -f1)
[ "$used" -lt 20000 ] || fail "the sparse package takes $used KB of disk"
start=$(date +%s)
wine_run 180 "$SCRATCH/big/single.exe" /SILENT
expect_eq "$WINE_RC" 1 "a package of $size bytes installs ($(( $(date +%s) - start )) s, $used KB on disk)"
installed single

# ---- volumes past 2 GiB each, past 4 GiB in all
project volumes
"$BUILDER" "$SCRATCH/volumes.toml" -o "$SCRATCH/volumes.exe" --volume-size 800000 >/dev/null
[ -f "$SCRATCH/volumes.002" ] || fail "the build made no second volume"
python3 "$ZELVAN_ROOT/tests/lib/sparse_package.py" "$SCRATCH/volumes.exe" "$SCRATCH/big/volumes.exe" $HOLE \
  > "$SCRATCH/volumes.sizes"
cat "$SCRATCH/volumes.sizes"
total=0; past=0
while read -r _ bytes; do
  total=$((total + bytes)); [ "$bytes" -gt 2147483648 ] && past=$((past + 1))
done < "$SCRATCH/volumes.sizes"
[ "$total" -gt 4294967296 ] || fail "the volumes hold only $total bytes"
[ "$past" -ge 2 ] || fail "fewer than two volumes past 2 GiB: $(cat "$SCRATCH/volumes.sizes")"
start=$(date +%s)
wine_run 180 "$SCRATCH/big/volumes.exe" /SILENT
expect_eq "$WINE_RC" 1 "$(wc -l < "$SCRATCH/volumes.sizes") volumes of $total bytes install ($(( $(date +%s) - start )) s)"
installed volumes
