#!/usr/bin/env bash
# The Windows-side tests that need a display, run under Xvfb: control texts,
# rich text streaming, and the busy dialog (resource 18 of the setup
# executable) shown with the finding-file text while a file search runs.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
TESTS="$ZELVAN_BUILD/win/win-tests.exe"
[ -f "$TESTS" ] || fail "win-tests.exe not built"
wine_run 120 "$TESTS" --gtest_filter='WindowText.*:BusyDialog.*' --gtest_color=no > "$SCRATCH/run.log" 2>&1
tail -4 "$SCRATCH/run.log"
expect_eq "$WINE_RC" 0 "window tests under Xvfb"
grep -q 'SKIPPED' "$SCRATCH/run.log" && fail "a window test was skipped"
grep -q '\[  PASSED  \] 2 tests' "$SCRATCH/run.log" || fail "not both window tests ran"
echo "ok: both window tests passed"
