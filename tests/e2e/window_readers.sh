#!/usr/bin/env bash
# The Windows-side tests that need a display, run under Xvfb: control texts,
# rich text streaming, and the busy dialog (resource 18 of the setup
# executable) shown with the finding-file text while a file search runs.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
# Take both down at exit: the prefix's persistent wineserver, then the display.
trap 'wineserver -k >/dev/null 2>&1 || true; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
TESTS="$ZELVAN_BUILD/win/win-tests.exe"
[ -f "$TESTS" ] || fail "win-tests.exe not built"
wine_run 120 "$TESTS" --gtest_filter='WindowText.*:BusyDialog.*' --gtest_color=no > "$SCRATCH/run.log" 2>&1
tail -4 "$SCRATCH/run.log"
expect_eq "$WINE_RC" 0 "window tests under Xvfb"
grep -q 'SKIPPED' "$SCRATCH/run.log" && fail "a window test was skipped"
grep -q '\[  PASSED  \] 2 tests' "$SCRATCH/run.log" || fail "not both window tests ran"
echo "ok: both window tests passed"
