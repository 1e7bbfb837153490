#!/usr/bin/env bash
# The system values and the operating-system mask under Wine: the screen
# values under Xvfb, DirectX as Wine's DirectDraw answers, and the mask with
# Wine posed as each Windows version it can pose as. Runs the Windows-side
# unit tests that wait for ZELVAN_SCREEN / ZELVAN_POSE and checks that they
# really ran (a skipped test would pass silently).
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
TESTS="$ZELVAN_BUILD/win/win-tests.exe"

run_filter() {  # filter marker -> output in $OUT
  # Into a file, not a pipe: Wine's desktop process keeps its inherited
  # output open as long as the prefix's server runs.
  wine_run 120 "$TESTS" --gtest_color=no --gtest_filter="$1" >"$SCRATCH/out.txt" 2>&1
  OUT=$(tr -d '\r' <"$SCRATCH/out.txt")
  echo "$OUT" | grep -E "^(posed|X screen|DirectXVersion|MemTotal)" || true
  expect_eq "$WINE_RC" 0 "$1 passes"
  echo "$OUT" | grep -q "$2" || fail "$1 did not run (no '$2' in its output)"
  if echo "$OUT" | grep -q "SKIPPED \]"; then fail "$1 skipped"; fi
}

# The X screen as the X server reports it.
info=$(xdpyinfo)
dims=$(awk '/dimensions:/ {print $2; exit}' <<<"$info")
depth=$(awk '/depth of root window:/ {print $5; exit}' <<<"$info")
export ZELVAN_SCREEN="${dims}x${depth}"
# Wine 8's DirectDraw, DirectInput 8 and d3d9.dll with version information:
# DirectX 9.0, major in the high half.
export ZELVAN_EXPECT_DIRECTX=$((9 * 65536))
run_filter 'Values.ScreenValuesUnderXvfb:Values.DirectX*:Values.Ram*' "X screen $ZELVAN_SCREEN"

# Every version Wine 8 can pose as in a 32-bit prefix that the mask knows.
for pose in win95 win98 winme nt40 win2k winxp win2003 win7; do
  wine_pose "$pose"
  ZELVAN_POSE=$pose run_filter 'Values.OperatingSystemMaskOnThePosedVersion' "posed $pose"
done
