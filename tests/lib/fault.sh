# Helpers of the fault tests (tests/e2e/fault_*.sh): the prefix snapshot of
# tests/lib/uninstall.sh, and a check that a run left the prefix as before.
source "$(dirname "${BASH_SOURCE[0]}")/uninstall.sh"

# Fails when the prefix differs from the snapshot `before` (a file, folder,
# key or value added, changed or removed), printing the difference.
expect_unchanged() {  # before what
  snapshot "$SCRATCH/after.snap"
  if ! diff -u "$1" "$SCRATCH/after.snap" >"$SCRATCH/snap.diff"; then
    head -40 "$SCRATCH/snap.diff" >&2
    fail "$2: the prefix changed"
  fi
  echo "ok: $2: nothing left behind"
}

# Byte offsets of a built setup, as shell assignments: HEADER (H), TOC and
# TOC_LENGTH (header words 0 and 4), FILES (the file stream, word 192),
# LANGUAGES (word 164), SIZE.
package_offsets() {  # setup.exe
  python3 - "$1" <<'P'
import struct, sys
b = open(sys.argv[1], 'rb').read()
p = struct.unpack_from('<I', b, len(b) - 12)[0]
if p == 0xFFFFFFFF: p = 0
h = struct.unpack_from('<I', b, len(b) - 16 - p)[0]
w = lambda o: struct.unpack_from('>I', b, h + o)[0]
print(f"HEADER={h} TOC={w(0)} TOC_LENGTH={w(4)} FILES={w(192)} LANGUAGES={w(164)} SIZE={len(b)}")
P
}

flip_byte() {  # file offset
  python3 - "$1" "$2" <<'P'
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(int(sys.argv[2])); b = f.read(1); f.seek(int(sys.argv[2])); f.write(bytes([b[0] ^ 0x5A]))
P
}
