#!/usr/bin/env bash
# The folder values under a prefix posed as Windows XP and as Windows 98:
# the Windows-side folder tests run in each pose and check the family rules
# (all-users folders fall back to the user's on the 95 family), the short
# forms and the Program Files fallbacks.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
TESTS="$ZELVAN_BUILD/win/win-tests.exe"
[ -f "$TESTS" ] || fail "win-tests.exe not built"

for pose in winxp:2 win98:1; do
  name=${pose%%:*}; platform=${pose##*:}
  wine_pose "$name"
  ZELVAN_EXPECT_PLATFORM=$platform wine_run 120 "$TESTS" --gtest_filter='FolderValues.*' --gtest_color=no \
    > "$SCRATCH/$name.log" 2>&1
  tail -3 "$SCRATCH/$name.log"
  expect_eq "$WINE_RC" 0 "folder values posed as $name"
  grep -q '\[  PASSED  \] 5 tests' "$SCRATCH/$name.log" || fail "$name: not all five folder tests ran"
done
