#!/usr/bin/env bash
# A package split over several volumes: entries whose data spans volume
# files are installed byte for byte, and entries that are skipped (a false
# condition, an existing file kept) are passed over to the right volume and
# offset, so the entries after them install correctly.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
dest="$WINEPREFIX/drive_c/Volumes"
src="$SCRATCH/src"
mkdir -p "$src" "$dest"
for n in 1 2 3 4 5 6; do head -c $((60000 + n * 7001)) /dev/urandom > "$src/f$n.bin"; done
printf 'existing, kept\n' > "$dest/f4.bin"

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Volumes"
install_dir = "C:\\Volumes"
[setup]
silent = true
[[files]]
source = "src/f1.bin"
target = "<InstallDir>\\f1.bin"
storage = "raw"
[[files]]
source = "src/f2.bin"
target = "<InstallDir>\\f2.bin"
condition = { os = ["95"] }
[[files]]
source = "src/f3.bin"
target = "<InstallDir>\\f3.bin"
[[files]]
source = "src/f4.bin"
target = "<InstallDir>\\f4.bin"
overwrite = 2
[[files]]
source = "src/f5.bin"
target = "<InstallDir>\\f5.bin"
storage = "raw"
condition = { os = ["95"] }
[[files]]
source = "src/f6.bin"
target = "<InstallDir>\\f6.bin"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" --volume-size 50000
volumes=$(ls "$SCRATCH" | grep -c '^setup\.[0-9][0-9][0-9]$')
[ "$volumes" -ge 4 ] || fail "expected the package over several volumes, got $volumes extra"
echo "ok: the package has $((volumes + 1)) volumes"

wine_run 120 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 1 "silent setup succeeds"
for n in 1 3 6; do cmp "$src/f$n.bin" "$dest/f$n.bin" || fail "f$n.bin differs from its source"; done
echo "ok: files spanning volumes are installed byte for byte"
grep -q 'existing, kept' "$dest/f4.bin" || fail "the kept f4.bin was replaced"
for n in 2 5; do [ -e "$dest/f$n.bin" ] && fail "f$n.bin (false condition) was installed"; done
echo "ok: skipped entries are passed over to their last volume"

# A missing volume ends a silent setup with the failure code.
mv "$SCRATCH/setup.003" "$SCRATCH/setup.003.away"
rm -rf "$dest"; mkdir -p "$dest"
wine_run 120 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 0 "a missing volume fails the silent setup"
exit 0
