#!/usr/bin/env bash
# The background window painted for real: build/win/tools/background_paint_rt
# draws each scenario (gradient, picture placed from the right or bottom
# edge, read from a prepared file or from inside the package, tiled,
# stretched, black transparent, missing or damaged, texts with and without
# shadows) into a window covering a display of its own, reads the screen
# back and checks it pixel by pixel. The fixture pictures are written by
# tests/lib/bmp_fixtures.py from the file layout. One screenshot is checked
# here too, through ImageMagick, for what X itself shows.
source "$(dirname "$0")/../lib/e2e.sh"
TOOL="$ZELVAN_BUILD/win/tools/background_paint_rt.exe"
[ -f "$TOOL" ] || fail "missing $TOOL"
wine_fresh_prefix "$TEST_NAME"
# Its own display: the tool reads the whole screen, and another test's
# window must not lie over it.
ZELVAN_DISPLAY="" xvfb_start

python3 "$ZELVAN_ROOT/tests/lib/bmp_fixtures.py" "$SCRATCH"
folder=$(wine_path "$SCRATCH")

scenarios=(gradient missing-picture damaged-picture right-edge from-bottom tiles transparent opaque-holes
           transparent-tiles stretch texts white-shadow subtitle-only)
for s in "${scenarios[@]}"; do
  wine_run 60 "$TOOL" "$s" "$folder" >"$SCRATCH/$s.out" 2>&1
  cat "$SCRATCH/$s.out"
  expect_eq "$WINE_RC" 0 "scenario $s"
done

# The tool fails when the screen is wrong: a scenario that draws the
# picture opaque and checks it as transparent must end with exit code 1.
wine_run 60 "$TOOL" wrong-on-purpose "$folder" >"$SCRATCH/negative.out" 2>&1
cat "$SCRATCH/negative.out"
expect_eq "$WINE_RC" 1 "a wrong screen fails the tool"
grep -q "FAIL gradient" "$SCRATCH/negative.out" || fail "the wrong screen was not reported"

# What X shows: the picture's top-right pixel 10 pixels from the right
# edge, the gradient just right of it.
set +e
timeout --kill-after=5 60 "$WINE" "$TOOL" right-edge "$folder" 8 >"$SCRATCH/shot.out" 2>&1 </dev/null &
pid=$!
set -e
for _ in $(seq 100); do grep -q "right-edge:" "$SCRATCH/shot.out" 2>/dev/null && break; sleep 0.1; done
screenshot "$SCRATCH/right-edge.png"
wait "$pid" || fail "right-edge with a screenshot: $(cat "$SCRATCH/shot.out")"
pixel() { convert "$SCRATCH/right-edge.png" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" \
            -crop "1x1+$1+$2" info:; }
expect_eq "$(pixel 1013 20)" "18,52,86" "screenshot: the picture's top-right pixel"
expect_eq "$(pixel 914 69)" "18,52,86" "screenshot: the picture's bottom-left pixel"
[ "$(pixel 1014 20)" != "18,52,86" ] || fail "screenshot: the picture reaches past 10 pixels from the edge"
echo "ok: screenshot $SCRATCH/right-edge.png"
