#!/usr/bin/env bash
# Makes the background window's screenshots for the documentation, each of
# the whole display (1024 x 768) under Wine on a display of its own:
#
#   background.png     a built setup with the background on (the package
#                      of tests/e2e/wizard_background.sh: the builder's
#                      default gradient, title and subtitle with shadows, a
#                      transparent picture 10 pixels from the right edge)
#                      with its first page; into docs/ by default
#   background-showcase.png, -tiles.png, -stretch.png, -transparent-tiles.png
#                      scenarios of build/win/tools/background_paint_rt.exe
#                      (only when OUT is not docs/)
#
#   scripts/background_screenshots.sh [OUT]    (default: docs/)
# Needs build/ (scripts/build.sh), Wine, Xvfb, xdotool and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ZELVAN_ROOT=$root ZELVAN_BUILD=${ZELVAN_BUILD:-$root/build}
export ZELVAN_TEST_RUN=${ZELVAN_TEST_RUN:-/tmp/zelvan-screenshots-$$}
out=$(mkdir -p "${1:-$root/docs}" && cd "${1:-$root/docs}" && pwd)

# The setup: the end-to-end test takes the screenshot and checks it.
bash "$root/tests/e2e/wizard_background.sh" >"$ZELVAN_TEST_RUN/wizard_background.log" 2>&1 ||
  { cat "$ZELVAN_TEST_RUN/wizard_background.log" >&2; exit 1; }
cp "$ZELVAN_TEST_RUN/scratch/wizard_background/compressed.png" "$out/background.png"
echo "$out/background.png"
[ "$out" != "$root/docs" ] || exit 0

source "$root/tests/lib/wine.sh"
tool="$ZELVAN_BUILD/win/tools/background_paint_rt.exe"
work=$(mktemp -d "$ZELVAN_TEST_RUN/screenshots.XXXXXX")
wine_fresh_prefix screenshots
ZELVAN_DISPLAY="" xvfb_start
python3 "$root/tests/lib/bmp_fixtures.py" "$work"
folder=$(wine_path "$work")

shoot() {  # scenario file
  timeout --kill-after=5 60 "$WINE" "$tool" "$1" "$folder" 6 >"$work/$1.out" 2>&1 </dev/null &
  local pid=$! i
  for i in $(seq 150); do grep -q "^$1:" "$work/$1.out" 2>/dev/null && break; sleep 0.1; done
  grep -q "^$1: ok" "$work/$1.out" || { cat "$work/$1.out" >&2; kill "$pid" 2>/dev/null; exit 1; }
  screenshot "$2"
  wait "$pid" || true
  echo "$2"
}
shoot showcase "$out/background-showcase.png"
shoot tiles "$out/background-tiles.png"
shoot stretch "$out/background-stretch.png"
shoot transparent-tiles "$out/background-transparent-tiles.png"
