#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from packages that zelvan-build
# builds (a small stand-in runtime keeps each seed a few kilobytes):
#   bash scripts/fuzz_seeds.sh BUILDER OUTDIR
# OUTDIR/TARGET/ receives the seeds of each target: whole setups
# (package_fuzz), the sealed and the unsealed table of contents (toc_fuzz),
# the file stream as two volumes (file_stream_fuzz), the language sets
# (language_set_fuzz).
set -euo pipefail
builder=${1:?builder}; out=${2:?outdir}
work=$(mktemp -d /tmp/zelvan-seeds.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"/{package_fuzz,toc_fuzz,file_stream_fuzz,language_set_fuzz}
# The stand-in passes the builder's runtime check: MZ, e_lfanew 0x40, "PE\0\0",
# machine 0x14C, an executable (0x0102), optional header magic 0x10B, the marker.
python3 -c "
import struct, sys
head = b'MZ' + bytes(0x3A) + struct.pack('<I', 0x40)
coff = b'PE\0\0' + struct.pack('<HHIIIHH', 0x14C, 0, 0, 0, 0, 0xE0, 0x0102)
sys.stdout.buffer.write(head + coff + struct.pack('<H', 0x10B) + bytes(0xDE) + b'Zelvan setup runtime 1')
" > "$work/runtime.exe"
mkdir -p "$work/src"
printf 'small text\r\n' > "$work/src/a.txt"
python3 -c "import sys; sys.stdout.write(''.join('line %d\n' % i for i in range(300)))" > "$work/src/b.txt"
head -c 5000 /dev/urandom > "$work/src/c.bin"

cat > "$work/empty.toml" <<'T'
[product]
name = "Seed"
T
cat > "$work/files.toml" <<'T'
[product]
name = "Seed Files"
install_dir = "<ProgramFiles>\\Seed"
[[files]]
source = "src/a.txt"
target = "<InstallDir>\\a.txt"
storage = "raw"
[[files]]
source = "src/b.txt"
target = "<InstallDir>\\sub\\b.txt"
condition = { os = ["95"] }
[[files]]
source = "src/c.bin"
target = "<InstallDir>\\c.bin"
[[registry]]
root = "HKLM"
key = "Software\\Seed"
removal = 2
T
cat > "$work/lang.toml" <<'T'
[product]
name = "Seed Languages"
[[languages]]
set = "english"
[[languages]]
set = "german"
start = true
[languages.messages]
2 = "Abbruch"
T
"$builder" "$work/empty.toml" -o "$work/empty.exe" --runtime "$work/runtime.exe" >/dev/null
"$builder" "$work/files.toml" -o "$work/files.exe" --runtime "$work/runtime.exe" >/dev/null
"$builder" "$work/files.toml" -o "$work/vol.exe" --runtime "$work/runtime.exe" --volume-size 4096 >/dev/null
"$builder" "$work/lang.toml" -o "$work/lang.exe" --runtime "$work/runtime.exe" >/dev/null

python3 - "$work" "$out" <<'P'
import os, struct, sys, glob
work, out = sys.argv[1], sys.argv[2]

def header(b):
    # Tail: ... H, reserved block (P bytes), P (or 0xFFFFFFFF), two end markers.
    p = struct.unpack_from('<I', b, len(b) - 12)[0]
    if p == 0xFFFFFFFF: p = 0
    h = struct.unpack_from('<I', b, len(b) - 16 - p)[0]
    return h, lambda off: struct.unpack_from('>I', b, h + off)[0]

def unseal(block):
    # Payload, step, start, eight checksum lanes; byte i less start + step * (i + 1).
    n = len(block) - 10
    step, start = block[n], block[n + 1]
    return bytes((block[i] - start - step * (i + 1)) & 0xFF for i in range(n))

def put(target, name, data):
    with open(os.path.join(out, target, name), 'wb') as f: f.write(data)

for name in ('empty', 'files', 'vol', 'lang'):
    b = open(os.path.join(work, name + '.exe'), 'rb').read()
    put('package_fuzz', name, b)
    h, word = header(b)
    toc, toclen = word(0), word(4)
    sealed = b[toc:toc + toclen]
    put('toc_fuzz', name + '-sealed', sealed)
    put('toc_fuzz', name + '-plain', unseal(unseal(sealed)))
    lang = word(164)
    if lang: put('language_set_fuzz', name, b'\0' + b[lang:h])
    if name == 'lang': put('language_set_fuzz', name + '-second', b'\1' + b[lang:h])
    if word(188):
        start = word(192)
        first = b[start:h]
        second = b''
        vols = sorted(glob.glob(os.path.join(work, name + '.[0-9][0-9][0-9]')))
        if vols: second = open(vols[0], 'rb').read()
        first = first[:0xFFFF]
        put('file_stream_fuzz', name, struct.pack('<H', len(first)) + first + second)
P
echo "seeds: $(find "$out" -type f | wc -l) files in $out"
