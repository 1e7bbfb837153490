#!/usr/bin/env bash
# What the file phase records, checked inside the runtime on a built
# package (tests/win/install_records_test.cpp): uninstall records by the
# existed / always / never / shared rules, created folders, shared files,
# the self-registration order and the launcher's cleanup list. The last two
# folders are made beside and below the one prepared before them.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
TESTS="$ZELVAN_BUILD/win/win-tests.exe"
mkdir -p "$SCRATCH/src"
for n in new existing always never shared f5 g9 h5 shared-reg s1 s2; do printf '%s\n' "$n" > "$SCRATCH/src/$n"; done
cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Records"
install_dir = "C:\\Records"
[launcher]
command = "<InstallDir>\\inner.exe"
[[files]]
source = "src/new"
target = "<InstallDir>\\new.txt"
[[files]]
source = "src/existing"
target = "<InstallDir>\\existing.txt"
[[files]]
source = "src/always"
target = "<InstallDir>\\always.txt"
flags = ["always_uninstall"]
[[files]]
source = "src/never"
target = "<InstallDir>\\never.txt"
flags = ["never_uninstall"]
[[files]]
source = "src/shared"
target = "<InstallDir>\\shared.dll"
attributes = ["shared"]
[[files]]
source = "src/f5"
target = "<InstallDir>\\sub\\deeper\\f5.dll"
flags = ["self_register"]
register_order = 5
[[files]]
source = "src/g9"
target = "<InstallDir>\\sub\\deeper\\g9.dll"
flags = ["self_register"]
register_order = 9
[[files]]
source = "src/h5"
target = "<InstallDir>\\sub\\deeper\\h5.dll"
flags = ["self_register"]
register_order = 5
[[files]]
source = "src/shared-reg"
target = "<InstallDir>\\sub\\deeper\\shared-reg.dll"
flags = ["self_register"]
attributes = ["shared"]
register_order = 7
[[files]]
source = "src/s1"
target = "<InstallDir>\\sub\\side\\s1.txt"
[[files]]
source = "src/s2"
target = "<InstallDir>\\SUB\\Side\\inner\\s2.txt"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/records.exe" >/dev/null
export ZELVAN_RECORDS_PACKAGE
ZELVAN_RECORDS_PACKAGE=$(wine_path "$SCRATCH/records.exe")
wine_run 120 "$TESTS" --gtest_filter='InstallRecords.*' --gtest_color=no > "$SCRATCH/run.log" 2>&1
tr -d '\r' < "$SCRATCH/run.log" | grep -v '^\[' | tail -20
expect_eq "$WINE_RC" 0 "records test"
grep -q 'SKIPPED' "$SCRATCH/run.log" && fail "the records test was skipped"
grep -q '\[  PASSED  \] 1 test' "$SCRATCH/run.log" || fail "the records test did not run"
for n in new existing always never shared; do
  f="$WINEPREFIX/drive_c/Records/$n.txt"; [ "$n" = shared ] && f="$WINEPREFIX/drive_c/Records/shared.dll"
  grep -qx "$n" "$f" || fail "$n not installed"
done
echo "ok: the files are in place"
