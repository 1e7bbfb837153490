#!/usr/bin/env bash
# Runs every test: host unit tests, Windows-side unit tests under Wine and
# the end-to-end tests (builder + setup under Wine). Starts its own Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

export ZELVAN_ROOT="$root"
export ZELVAN_BUILD="$root/build"
export ZELVAN_TEST_RUN=$(mktemp -d /tmp/zelvan-test.XXXXXX)
source "$root/tests/lib/wine.sh"
at_exit 'rm -rf "$ZELVAN_TEST_RUN"'
at_exit 'WINEPREFIX="$WINE_TEMPLATE" wineserver -k >/dev/null 2>&1'
wine_prefix_init
xvfb_start
export ZELVAN_DISPLAY=$DISPLAY

status=0
ctest --test-dir "$root/build/host" --output-on-failure -j "$(nproc)" || status=1
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$(nproc)" \
    -E 'LargeMergeKeepsOrder' || status=1  # a timing test: meaningless under the sanitizers
# Windows-side tests: each takes a private copy of the run's template prefix.
ctest --test-dir "$root/build/win" --output-on-failure -j "$(nproc)" || status=1
# A short fuzzing run of every target (clang, libFuzzer, ASan, UBSan), about
# a minute in all; each target's regression inputs run first.
for target in package_fuzz toc_fuzz file_stream_fuzz language_set_fuzz uninstall_log_reader codec_fuzz template_fuzz bitmap_fuzz; do
  bash "$root/scripts/fuzz.sh" "$target" 10 || status=1
done
echo "tests took $(( $(date +%s) - start )) s"
exit $status
