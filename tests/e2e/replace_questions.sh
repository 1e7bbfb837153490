#!/usr/bin/env bash
# The replace questions in real message boxes under Xvfb: their texts and
# what the answers do (tests/win/replace_questions_test.cpp answers them).
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/versioned_dll.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
TESTS="$ZELVAN_BUILD/win/win-tests.exe"
[ -f "$TESTS" ] || fail "win-tests.exe not built"
dlls="$WINEPREFIX/drive_c/question-dlls"
mkdir -p "$dlls"
make_versioned_dll "$dlls/old-2.0.0.0-0409.dll" 2.0.0.0 0409 "Replace test old"
make_versioned_dll "$dlls/old-1.5.0.0-0407.dll" 1.5.0.0 0407 "Replace test old"
export ZELVAN_QUESTION_DLLS='C:\question-dlls'
wine_run 120 "$TESTS" --gtest_filter='ReplaceQuestions.*' --gtest_color=no > "$SCRATCH/run.log" 2>&1
tail -5 "$SCRATCH/run.log"
expect_eq "$WINE_RC" 0 "question tests under Xvfb"
grep -q 'SKIPPED' "$SCRATCH/run.log" && fail "a question test was skipped"
grep -q '\[  PASSED  \] 3 tests' "$SCRATCH/run.log" || fail "not all three question tests ran"
echo "ok: the three question tests passed"
