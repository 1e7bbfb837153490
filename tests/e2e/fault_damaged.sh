#!/usr/bin/env bash
# Damaged packages under a silent setup: the package cut at a table of
# points (inside the tail, the header, the table of contents, a file's data,
# the last volume) and bytes flipped in the table of contents and in
# compressed file data. Each run must end with the failure exit code (0), no
# box (the runs are on an X display: a box would hold the run until the time
# limit), and the prefix exactly as before: no file, folder or registry
# entry of the product. The intact packages install (exit code 1).
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

mkdir -p "$SCRATCH/src"
printf 'first file, stored\r\n' > "$SCRATCH/src/a.txt"
python3 -c "import sys; sys.stdout.write(''.join('line %d of a compressible file\n' % i for i in range(40000)))" \
  > "$SCRATCH/src/big.txt"
head -c 20000 /dev/urandom > "$SCRATCH/src/z.bin"
project() {  # name extra-lines
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Fault Damaged"
install_dir = "<ProgramFiles>\\\\Fault Damaged"
[[files]]
source = "src/a.txt"
target = "<InstallDir>\\\\a.txt"
storage = "raw"
[[files]]
source = "src/big.txt"
target = "<InstallDir>\\\\data\\\\big.txt"
[[files]]
source = "src/z.bin"
target = "<InstallDir>\\\\data\\\\z.bin"
[[registry]]
root = "HKLM"
key = "Software\\\\Fault Damaged"
removal = 2
[[registry.values]]
name = "Installed"
type = "sz"
data = "yes"
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" $2 >/dev/null
}
project single ""
project multi "--volume-size 65536"
ls "$SCRATCH"/multi.* >/dev/null
last_volume=$(ls "$SCRATCH"/multi.[0-9][0-9][0-9] | tail -1)
[ -n "$last_volume" ] || fail "the volume package has no volume files"
eval "$(package_offsets "$SCRATCH/single.exe")"

snapshot "$SCRATCH/before.snap"
cases=0
# case NAME: copies the packages to a case folder, applies the damage given
# as a command, runs the damaged setup silently and checks the end state.
damaged_case() {  # name exe-name command...
  local name=$1 exe=$2; shift 2
  local dir="$SCRATCH/case-$name"
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$SCRATCH"/single.exe "$SCRATCH"/multi.* "$dir/"
  ( cd "$dir" && "$@" )
  cmp -s "$dir/$exe" "$SCRATCH/$exe" && [ "$name" != last-volume ] && fail "$name: the damage changed nothing"
  wine_run 90 "$dir/$exe" /SILENT
  expect_eq "$WINE_RC" 0 "$name: failure exit code, no box"
  expect_unchanged "$SCRATCH/before.snap" "$name"
  cases=$((cases + 1))
}
file_data=$(( (FILES + HEADER) / 2 ))  # inside the stream, past the first entry
damaged_case tail         single.exe truncate -s $((SIZE - 6)) single.exe
damaged_case header       single.exe truncate -s $((HEADER + 20)) single.exe
damaged_case toc          single.exe truncate -s $((TOC + TOC_LENGTH / 2)) single.exe
damaged_case file-data    single.exe python3 -c "
import sys
b = open('single.exe', 'rb').read()
# The data cut out of the middle of the file stream, the tail kept: the
# package still locates, the entries run past what is left.
open('single.exe', 'wb').write(b[:$file_data] + b[$HEADER - 16:])
" 
damaged_case last-volume  multi.exe truncate -s 100 "$(basename "$last_volume")"
damaged_case toc-flip     single.exe flip_byte single.exe $((TOC + TOC_LENGTH / 2))
damaged_case data-flip    single.exe flip_byte single.exe $file_data

# The intact packages install, and their files are there.
wine_run 90 "$SCRATCH/single.exe" /SILENT
expect_eq "$WINE_RC" 1 "intact package installs"
cmp "$SCRATCH/src/big.txt" "$WINEPREFIX/drive_c/Program Files/Fault Damaged/data/big.txt" || fail "big.txt differs"
echo "fault_damaged: $cases damaged cases, none left anything behind"
