#!/usr/bin/env bash
# Runs the mingw-built GoogleTest executable under Wine in a private prefix.
set -euo pipefail
source "$(dirname "$0")/wine.sh"
wine_fresh_prefix win-unit-tests
xvfb_start  # a display, so that tests can show and catch real message boxes
wine_run 540 "$1" --gtest_color=no
exit $WINE_RC
