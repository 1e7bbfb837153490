#!/usr/bin/env bash
# Damage to the file stream itself under a silent setup: a damaged entry
# header in the middle of the stream, an entry count (header word 188) far
# beyond the entries, a stream offset (word 192) past the end of the file, an
# entry whose volume table points back at its own start, and a flipped byte
# in the data of a "stored" entry (stored blocks in a gzip member: the CRC
# catches it). Each run must end with the failure exit code (0) within its
# time limit, show no box, and leave the prefix as it was: the files
# installed before the damaged entry are rolled back. The intact package
# installs (exit code 1).
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

mkdir -p "$SCRATCH/src"
head -c 3000 /dev/urandom > "$SCRATCH/src/a.bin"
printf 'second file\r\n' > "$SCRATCH/src/b.txt"
printf 'third file, for Windows 95 only\r\n' > "$SCRATCH/src/c.txt"
cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Fault Stream"
install_dir = "<ProgramFiles>\\Fault Stream"
[[files]]
source = "src/a.bin"
target = "<InstallDir>\\a.bin"
storage = "stored"
[[files]]
source = "src/b.txt"
target = "<InstallDir>\\b.txt"
[[files]]
source = "src/c.txt"
target = "<InstallDir>\\c.txt"
condition = { os = ["95"] }
[[registry]]
root = "HKLM"
key = "Software\\Fault Stream"
removal = 2
[[registry.values]]
name = "Installed"
data = "yes"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null

# The entries of the single-volume setup, as shell assignments: ENTRYk (its
# start), WORDSk (its volume table), DATAk (its data), k = 1, 2, 3.
eval "$(python3 - "$SCRATCH/setup.exe" <<'P'
import struct, sys
b = open(sys.argv[1], 'rb').read()
p = struct.unpack_from('<I', b, len(b) - 12)[0]
if p == 0xFFFFFFFF: p = 0
h = struct.unpack_from('<I', b, len(b) - 16 - p)[0]
count, pos = struct.unpack_from('>II', b, h + 188)
print(f"HEADER={h} COUNT={count}")
for k in range(1, count + 1):
    name_len, volumes, size, _, cond = struct.unpack_from('<5I', b, pos + 44)
    q = pos + 64
    if cond:
        n = struct.unpack_from('<I', b, q)[0]; q += 4
        for _ in range(n):
            q += 4 + struct.unpack_from('<I', b, q)[0] + 4
            q += 4 + struct.unpack_from('<I', b, q)[0]
    words = q + name_len
    print(f"ENTRY{k}={pos} WORDS{k}={words} DATA{k}={words + 4 * volumes}")
    pos = struct.unpack_from('<I', b, words + 4 * (volumes - 1))[0]
P
)"
expect_eq "$COUNT" 3 "the setup has three entries"

put_le() {  # file offset value
  python3 -c "import struct,sys; f=open(sys.argv[1],'r+b'); f.seek(int(sys.argv[2])); f.write(struct.pack('<I', int(sys.argv[3],0)))" "$@"
}
put_be() {  # file offset value
  python3 -c "import struct,sys; f=open(sys.argv[1],'r+b'); f.seek(int(sys.argv[2])); f.write(struct.pack('>I', int(sys.argv[3],0)))" "$@"
}

snapshot "$SCRATCH/before.snap"
stream_case() {  # name seconds command...
  local name=$1 seconds=$2; shift 2
  local dir="$SCRATCH/case-$name"
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$SCRATCH/setup.exe" "$dir/"
  ( cd "$dir" && "$@" )
  cmp -s "$dir/setup.exe" "$SCRATCH/setup.exe" && fail "$name: the damage changed nothing"
  local start=$(date +%s)
  wine_run "$seconds" "$dir/setup.exe" /SILENT
  expect_eq "$WINE_RC" 0 "$name: failure exit code within $seconds s, no box ($(( $(date +%s) - start )) s)"
  expect_unchanged "$SCRATCH/before.snap" "$name"
}
# Entry 2 of 3 claims a target path of 0x100000 bytes: the file phase stops
# at it, and the first file is rolled back.
stream_case name-length 90 put_le setup.exe $((ENTRY2 + 44)) 0x100000
# An entry count far beyond the three entries: the entry after the last one
# (the package header) does not read as an entry, and the run ends at once.
stream_case forged-count 60 put_be setup.exe $((HEADER + 188)) 0x7FFFFFFF
# The stream's offset past the end of the file: no entry can be read (and no
# volume table from the uninstaller's extraction is taken for an entry's).
stream_case stream-offset 90 put_be setup.exe $((HEADER + 192)) 0xFFFFFFFF
# The skipped third entry's volume table points back at its own start, with
# the count forged: the entry would be read again for ever.
stream_case limit-backwards 60 sh -c "$(declare -f put_le put_be); \
  put_le setup.exe $WORDS3 $ENTRY3; put_be setup.exe $((HEADER + 188)) 0x7FFFFFFF"
# A byte of the "stored" entry's data flipped: its CRC no longer holds.
stream_case stored-flip 90 flip_byte setup.exe $((DATA1 + 1500))

# The intact package installs, and its files are there.
wine_run 90 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "intact package installs"
idir="$WINEPREFIX/drive_c/Program Files/Fault Stream"
cmp "$SCRATCH/src/a.bin" "$idir/a.bin" || fail "a.bin differs"
cmp "$SCRATCH/src/b.txt" "$idir/b.txt" || fail "b.txt differs"
[ ! -e "$idir/c.txt" ] || fail "c.txt (Windows 95 only) was installed"
echo "ok: fault_stream: every damaged stream refused, nothing left behind"
