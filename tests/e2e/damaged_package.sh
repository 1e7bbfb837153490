#!/usr/bin/env bash
# A setup whose package is missing or damaged ends silently with the failure
# exit code (0, or 1 under /REVERT); an intact empty package succeeds.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Damage Test"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/good.exe"
cp "$RUNTIME" "$SCRATCH/nopackage.exe"

wine_run 60 "$SCRATCH/good.exe" /SILENT;          expect_eq "$WINE_RC" 1 "intact package, silent"
wine_run 60 "$SCRATCH/good.exe" /silent /revert;  expect_eq "$WINE_RC" 0 "intact package, /REVERT"
wine_run 60 "$SCRATCH/nopackage.exe" /SILENT;     expect_eq "$WINE_RC" 0 "no package, silent"
wine_run 60 "$SCRATCH/nopackage.exe" /SILENT /REVERT; expect_eq "$WINE_RC" 1 "no package, /REVERT"
