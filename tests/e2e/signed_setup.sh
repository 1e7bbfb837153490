#!/usr/bin/env bash
# A setup signed after building (osslsigncode, throwaway self-signed
# certificate) still finds its package under Wine: the end markers then sit
# before the certificate table. A signed copy with a damaged marker fails.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Signed Test"
[package]
reserved = "abc"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/unsigned.exe"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zelvan Test" \
  -keyout "$SCRATCH/key.pem" -out "$SCRATCH/cert.pem" >/dev/null 2>&1
osslsigncode sign -certs "$SCRATCH/cert.pem" -key "$SCRATCH/key.pem" \
  -in "$SCRATCH/unsigned.exe" -out "$SCRATCH/signed.exe" >/dev/null
osslsigncode verify -CAfile "$SCRATCH/cert.pem" "$SCRATCH/signed.exe" >/dev/null 2>&1 \
  || fail "osslsigncode does not accept its own signature"
[ "$(stat -c %s "$SCRATCH/signed.exe")" -gt "$(stat -c %s "$SCRATCH/unsigned.exe")" ] || fail "signing added nothing"
"$BUILDER" inspect "$SCRATCH/signed.exe" >/dev/null || fail "inspect finds no package in the signed setup"

# One bit of the first end marker flipped: it lies 8 bytes before the end of
# the unsigned file.
cp "$SCRATCH/signed.exe" "$SCRATCH/signed-damaged.exe"
python3 - "$SCRATCH/signed-damaged.exe" "$(stat -c %s "$SCRATCH/unsigned.exe")" <<'P'
import sys
at = int(sys.argv[2]) - 8
with open(sys.argv[1], "r+b") as f:
    f.seek(at); b = f.read(1); f.seek(at); f.write(bytes([b[0] ^ 0x10]))
P

wine_run 60 "$SCRATCH/signed.exe" /SILENT;                 expect_eq "$WINE_RC" 1 "signed setup, silent"
wine_run 60 "$SCRATCH/signed.exe" /SILENT /REVERT;         expect_eq "$WINE_RC" 0 "signed setup, /REVERT"
wine_run 60 "$SCRATCH/signed-damaged.exe" /SILENT;         expect_eq "$WINE_RC" 0 "signed setup with a damaged marker"
wine_run 60 "$SCRATCH/signed-damaged.exe" /SILENT /REVERT; expect_eq "$WINE_RC" 1 "signed damaged setup, /REVERT"
