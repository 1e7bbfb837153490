#!/usr/bin/env bash
# Makes docs/slideshow.png: a slide on the background during an
# installation (the package of tests/e2e/wizard_slideshow.sh, whose file
# phase stops on a replace question while slide 1 shows), the whole
# 1024 x 768 display under Wine on a display of its own.
#
#   scripts/media_screenshot.sh [OUT-FILE]    (default: docs/slideshow.png)
# Needs build/ (scripts/build.sh), Wine, Xvfb, xdotool, ImageMagick and
# python3-pil.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ZELVAN_ROOT=$root ZELVAN_BUILD=${ZELVAN_BUILD:-$root/build}
export ZELVAN_TEST_RUN=${ZELVAN_TEST_RUN:-/tmp/zelvan-screenshots-$$}
out=${1:-$root/docs/slideshow.png}
mkdir -p "$(dirname "$out")" "$ZELVAN_TEST_RUN"
SLIDESHOW_SHOT=$(cd "$(dirname "$out")" && pwd)/$(basename "$out") \
  bash "$root/tests/e2e/wizard_slideshow.sh" >"$ZELVAN_TEST_RUN/wizard_slideshow.log" 2>&1 ||
  { cat "$ZELVAN_TEST_RUN/wizard_slideshow.log" >&2; exit 1; }
echo "$out"
