#!/usr/bin/env bash
# File data end to end: a package with compressed (glob, recursive folder),
# stored, empty and external entries, split over volumes, installed by the
# silent setup under Wine and compared byte for byte. A missing volume ends a
# silent setup with the failure exit code; volume 10 is named setup.010.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"

src="$SCRATCH/src"
mkdir -p "$src/docs" "$src/tree/a/b" "$src/media"
python3 - "$src" <<'P'
import os, random, sys
root = sys.argv[1]
r = random.Random(5)
open(f"{root}/docs/readme.txt", "w").write("read me\r\n" * 500)
open(f"{root}/docs/notes.txt", "w").write("".join(r.choice("abcdefgh \n") for _ in range(70000)))
open(f"{root}/docs/skip.bin", "wb").write(b"not matched by the glob")
open(f"{root}/tree/top.dat", "wb").write(r.randbytes(300000))
open(f"{root}/tree/big.dat", "wb").write(r.randbytes(6800000))
open(f"{root}/tree/a/mid.dat", "wb").write(b"mid" * 20000)
open(f"{root}/tree/a/b/deep.dat", "wb").write(bytes(r.getrandbits(8) for _ in range(40000)))
open(f"{root}/media/raw.bin", "wb").write(bytes(r.getrandbits(8) for _ in range(100000)))
open(f"{root}/empty.txt", "wb").close()
open(f"{root}/outside.txt", "w").write("copied from the media\n")
P

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "File Data Test"
install_dir = "C:\\ztdata"

[[files]]
source = "src/docs/*.txt"
target = "<InstallDir>\\docs\\"

[[files]]
source = "src/tree"
target = "<InstallDir>\\tree\\"
level = 1

[[files]]
source = "src/media/raw.bin"
target = "<InstallDir>\\media\\raw.bin"
storage = "raw"

[[files]]
source = "src/empty.txt"
target = "<InstallDir>\\empty.txt"

[[files]]
source = "C:\\media\\outside.txt"
target = "<InstallDir>\\outside.txt"
storage = "external"
T
mkdir -p "$WINEPREFIX/drive_c/media"
cp "$src/outside.txt" "$WINEPREFIX/drive_c/media/outside.txt"

check_tree() {  # folder what
  local out=$1
  for f in docs/readme.txt docs/notes.txt tree/top.dat tree/big.dat tree/a/mid.dat tree/a/b/deep.dat media/raw.bin empty.txt; do
    cmp "$src/$f" "$out/$f" || fail "$2: $f differs"
  done
  cmp "$src/outside.txt" "$out/outside.txt" || fail "$2: external file differs"
  [ ! -e "$out/docs/skip.bin" ] || fail "$2: the glob took skip.bin"
  echo "ok: $2: every file byte for byte"
}

# One volume.
mkdir -p "$SCRATCH/one"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/one/setup.exe" >/dev/null
dest="$WINEPREFIX/drive_c/ztdata"
wine_run 120 "$SCRATCH/one/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "one volume, silent"
check_tree "$dest" "one volume"
rm -rf "$dest"

# Volumes of the runtime's size plus 64 KB: data spans volumes.
size=$(stat -c %s "$RUNTIME")
mkdir -p "$SCRATCH/split"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/split/setup.exe" --volume-size $((size + 65536)) --level 0 >/dev/null
ls "$SCRATCH/split" > "$SCRATCH/split.list"
[ -e "$SCRATCH/split/setup.010" ] || fail "volume 10 is not named setup.010: $(tr '\n' ' ' < "$SCRATCH/split.list")"
echo "ok: volume 10 is setup.010"
"$BUILDER" inspect "$SCRATCH/split/setup.exe" > "$SCRATCH/inspect.txt"
grep -q "file stream: 9 entries" "$SCRATCH/inspect.txt" || fail "inspect does not list the 9 entries"
grep -q 'tree\\big.dat compressed .* volumes 2-' "$SCRATCH/inspect.txt" || fail "inspect: big.dat does not span volumes"
echo "ok: inspect lists the file stream"
wine_run 120 "$SCRATCH/split/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "split package, silent"
check_tree "$dest" "split package"
rm -rf "$dest"

# A missing volume in silent mode: the failure exit code, no dialog.
mv "$SCRATCH/split/setup.004" "$SCRATCH/setup.004.away"
wine_run 120 "$SCRATCH/split/setup.exe" /SILENT
expect_eq "$WINE_RC" 0 "missing volume, silent"
wine_run 120 "$SCRATCH/split/setup.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 1 "missing volume, silent, /REVERT"
