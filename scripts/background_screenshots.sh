#!/usr/bin/env bash
# Makes the background window's screenshots for the documentation: the
# showcase (the builder's default gradient, a transparent picture 10 pixels
# from the right edge, title, subtitle and corner text) and the tiled and
# stretched pictures, each painted by build/win/tools/background_paint_rt.exe
# under Wine on a display of its own and photographed whole (1024 x 768).
#
#   scripts/background_screenshots.sh [OUT]   (default: docs/; only the
#                                              showcase goes into docs/)
# Needs build/win (scripts/build.sh), Wine, Xvfb and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ZELVAN_ROOT=$root ZELVAN_BUILD=${ZELVAN_BUILD:-$root/build}
export ZELVAN_TEST_RUN=${ZELVAN_TEST_RUN:-/tmp/zelvan-screenshots-$$}
out=${1:-$root/docs}
source "$root/tests/lib/wine.sh"
tool="$ZELVAN_BUILD/win/tools/background_paint_rt.exe"
[ -f "$tool" ] || { echo "missing $tool: run scripts/build.sh" >&2; exit 1; }
mkdir -p "$out" "$ZELVAN_TEST_RUN/screenshots"
work=$(mktemp -d "$ZELVAN_TEST_RUN/screenshots/XXXXXX")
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

shoot showcase "$out/background.png"
if [ "$out" != "$root/docs" ]; then
  shoot tiles "$out/background-tiles.png"
  shoot stretch "$out/background-stretch.png"
  shoot transparent-tiles "$out/background-transparent-tiles.png"
fi
