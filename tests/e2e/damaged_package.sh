#!/usr/bin/env bash
# A setup whose package is missing or damaged ends silently with the failure
# exit code (0, or 1 under /REVERT); an intact empty package succeeds. Runs on
# an X display, so a box shown in silent mode would block until the time
# limit (exit code 124) instead of passing unseen.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Damage Test"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/good.exe"
cp "$RUNTIME" "$SCRATCH/nopackage.exe"
# The last 3 bytes lost, as in a cut download.
cp "$SCRATCH/good.exe" "$SCRATCH/truncated.exe"
truncate -s -3 "$SCRATCH/truncated.exe"
# One bit of the first end marker flipped.
cp "$SCRATCH/good.exe" "$SCRATCH/flipped.exe"
python3 - "$SCRATCH/flipped.exe" <<'P'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(-8, 2); b = f.read(1); f.seek(-8, 2); f.write(bytes([b[0] ^ 0x04]))
P
cmp -s "$SCRATCH/good.exe" "$SCRATCH/flipped.exe" && fail "flipped copy equals the original"

wine_run 60 "$SCRATCH/good.exe" /SILENT;          expect_eq "$WINE_RC" 1 "intact package, silent"
wine_run 60 "$SCRATCH/good.exe" /silent /revert;  expect_eq "$WINE_RC" 0 "intact package, /REVERT"
for damaged in nopackage truncated flipped; do
  wine_run 60 "$SCRATCH/$damaged.exe" /SILENT;         expect_eq "$WINE_RC" 0 "$damaged, silent"
  wine_run 60 "$SCRATCH/$damaged.exe" /SILENT /REVERT; expect_eq "$WINE_RC" 1 "$damaged, /SILENT /REVERT"
done
