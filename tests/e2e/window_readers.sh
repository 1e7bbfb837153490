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

# A failed folder creation without the quiet flag: its message box.
PROBE="$ZELVAN_BUILD/win/tools/message_box_probe.exe"
mkdir -p "$SCRATCH/msg"
export ZELVAN_MESSAGE_DIR
ZELVAN_MESSAGE_DIR=$(wine_path "$SCRATCH/msg")
set +e
timeout 60 "$WINE" "$TESTS" --gtest_filter='CreatePathMessage.*' --gtest_color=no > "$SCRATCH/msg.log" 2>&1 </dev/null & tests_pid=$!
text=$(timeout 60 "$WINE" "$PROBE" "Zelvan Installer" 30 </dev/null | tr -d '\r')
wait $tests_pid; rc=$?
set -e
expect_eq "$text" "Couldn't create directory 'blocker'." "folder creation message"
expect_eq "$rc" 0 "creation reported false after the box"
grep -q '\[  PASSED  \] 1 test' "$SCRATCH/msg.log" || fail "the message test did not run"
