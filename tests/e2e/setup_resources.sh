#!/usr/bin/env bash
# The setup executable's own resources, set by the builder: [product] icon,
# the version resource from [product] (name, version, publisher,
# description, copyright) and [options] execution_level. Read back with
# Windows' own functions under Wine (resinfo.exe: GetFileVersionInfoA,
# VerQueryValueA, FindResourceA, LoadImageA), shown by inspect; the setup
# signed afterwards (osslsigncode) still installs; an icon file that is no
# icon is a build error that names the file and the reason.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
RESINFO="$ZELVAN_BUILD/win/tools/resinfo.exe"
C="$WINEPREFIX/drive_c"

mkdir -p "$SCRATCH/src"
printf 'payload\n' > "$SCRATCH/src/payload.txt"
# An icon of two 32-bit images, 16x16 and 48x48 (BITMAPINFOHEADER, XOR
# pixels, AND mask), unlike the runtime's own single 32x32 one.
python3 - "$SCRATCH/app.ico" <<'PY'
import struct, sys
def image(n):
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytes([0x20, 0x80, 0xE0, 0xFF]) * (n * n)
    mask = bytes(((n + 31) // 32) * 4 * n)
    return header + pixels + mask
images = [image(16), image(48)]
out = struct.pack('<HHH', 0, 1, len(images))
offset = 6 + 16 * len(images)
for n, data in zip((16, 48), images):
    out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(sys.argv[1], 'wb').write(out + b''.join(images))
PY
cat > "$SCRATCH/res.toml" <<'T'
[product]
name = "Resource Product"
version = "4.5.6.7"
publisher = "Zelvan Test Company"
description = "Resource Product installer"
copyright = "Copyright 2026 Zelvan Test Company"
icon = "app.ico"
install_dir = "C:\\Resource Product"
[options]
execution_level = "user"
[[files]]
source = "src/payload.txt"
target = "<InstallDir>\\payload.txt"
T
"$BUILDER" "$SCRATCH/res.toml" -o "$SCRATCH/res.exe" >/dev/null

readback() {  # exe what
  rm -f "$C/res.txt"
  wine_run 60 "$RESINFO" "$(wine_path "$1")" 'C:\res.txt'
  expect_eq "$WINE_RC" 0 "$2: resinfo ran"
  tr -d '\r' < "$C/res.txt" > "$SCRATCH/res.txt"
}
has() {  # line what
  grep -qxF -- "$1" "$SCRATCH/res.txt" || { cat "$SCRATCH/res.txt"; fail "$2: no line '$1'"; }
}
check_all() {  # exe what
  readback "$1" "$2"
  has "version.file=4.5.6.7" "$2: fixed file version"
  has "version.translation=040904b0" "$2: translation"
  has "version.ProductName=Resource Product" "$2: product name"
  has "version.ProductVersion=4.5.6.7" "$2: product version"
  has "version.CompanyName=Zelvan Test Company" "$2: company"
  has "version.FileDescription=Resource Product installer" "$2: description"
  has "version.LegalCopyright=Copyright 2026 Zelvan Test Company" "$2: copyright"
  has "icon.count=2" "$2: two icon images"
  has "icon.1=16x16 id 1 found" "$2: the 16x16 image"
  has "icon.2=48x48 id 2 found" "$2: the 48x48 image"
  has "icon.loaded=32x32" "$2: LoadImageA makes an icon"
  has "manifest.level=asInvoker" "$2: execution level"
  echo "ok: $2: icon, version and manifest read back"
}
check_all "$SCRATCH/res.exe" "built"

"$BUILDER" inspect "$SCRATCH/res.exe" > "$SCRATCH/inspect.txt"
for line in '  icon 101: 2 image(s) 16x16/32bpp 48x48/32bpp' '  version ProductName = "Resource Product"' \
            '  version LegalCopyright = "Copyright 2026 Zelvan Test Company"' '  execution level: asInvoker'; do
  grep -qxF -- "$line" "$SCRATCH/inspect.txt" || { cat "$SCRATCH/inspect.txt"; fail "inspect lacks '$line'"; }
done
echo "ok: inspect shows the icon, version and execution level"

# The default level, and the runtime's own icon when the project names none.
sed -e '/^icon = /d' -e '/^execution_level/d' "$SCRATCH/res.toml" > "$SCRATCH/plain.toml"
"$BUILDER" "$SCRATCH/plain.toml" -o "$SCRATCH/plain.exe" >/dev/null
readback "$SCRATCH/plain.exe" "defaults"
has "manifest.level=requireAdministrator" "defaults: admin by default"
has "icon.count=1" "defaults: the runtime's icon"
has "version.ProductName=Resource Product" "defaults: the version resource"
echo "ok: defaults: admin level, the runtime's icon, the version resource"

# Signed afterwards: the signature covers the rewritten image and the
# package, and the setup still finds its package and installs.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zelvan Test" \
  -keyout "$SCRATCH/key.pem" -out "$SCRATCH/cert.pem" >/dev/null 2>&1
osslsigncode sign -certs "$SCRATCH/cert.pem" -key "$SCRATCH/key.pem" \
  -in "$SCRATCH/res.exe" -out "$SCRATCH/signed.exe" >/dev/null
osslsigncode verify -CAfile "$SCRATCH/cert.pem" "$SCRATCH/signed.exe" >/dev/null 2>&1 \
  || fail "osslsigncode does not accept its signature of the rewritten setup"
check_all "$SCRATCH/signed.exe" "signed"
wine_run 120 "$SCRATCH/signed.exe" /SILENT
expect_eq "$WINE_RC" 1 "signed: installs"
cmp "$SCRATCH/src/payload.txt" "$C/Resource Product/payload.txt" || fail "signed: payload.txt differs"
echo "ok: signed: the payload is installed"

# An icon file that is no icon: a build error naming it, no output.
printf 'GIF89a not an icon' > "$SCRATCH/bad.ico"
sed 's/^icon = .*/icon = "bad.ico"/' "$SCRATCH/res.toml" > "$SCRATCH/bad.toml"
set +e
"$BUILDER" "$SCRATCH/bad.toml" -o "$SCRATCH/bad.exe" > "$SCRATCH/bad.out" 2>&1
rc=$?
set -e
expect_eq "$rc" 1 "bad icon: build error"
grep -qF "$SCRATCH/bad.ico: not a valid icon file: not an icon file" "$SCRATCH/bad.out" ||
  { cat "$SCRATCH/bad.out"; fail "bad icon: the error does not name the file and the reason"; }
[ ! -e "$SCRATCH/bad.exe" ] || fail "bad icon: an output was written"
echo "ok: bad icon: $(cat "$SCRATCH/bad.out")"
sed 's/^execution_level = .*/execution_level = "root"/' "$SCRATCH/res.toml" > "$SCRATCH/level.toml"
set +e
"$BUILDER" "$SCRATCH/level.toml" -o "$SCRATCH/level.exe" > "$SCRATCH/level.out" 2>&1
rc=$?
set -e
expect_eq "$rc" 1 "bad level: build error"
grep -q 'execution_level.*"admin", "highest" or "user"' "$SCRATCH/level.out" || { cat "$SCRATCH/level.out"; fail "bad level: message"; }
echo "ok: bad level: $(cat "$SCRATCH/level.out")"
