#!/usr/bin/env bash
# Mutation run: applies each mutation of tests/mutations.txt on its own,
# builds what it affects, runs the tests it names, and restores the file
# (always, also on Ctrl-C or a kill). Prints "caught/tried" and every
# mutation that survived; exits 1 when one survived or could not be applied
# or built. Slow (a build and a test run per mutation), so not part of CI.
#
#   bash scripts/mutate.sh [LIST] [NAME-REGEX]
#
# LIST defaults to tests/mutations.txt; NAME-REGEX runs only the mutations
# whose name matches. Needs a built tree (scripts/build.sh). Wine tests use
# ZELVAN_TEST_RUN (default /tmp/zt-mutate).
#
# The list: blocks separated by blank lines, '#' starts a comment line.
#   name: a short name
#   file: path from the repository root
#   from: the exact original text (once in the file; taken as is after
#         "from: "; {NL} stands for a line break)
#   to:   its replacement (may be empty: the text is dropped)
#   test: host GTEST-FILTER     build/host/host-tests --gtest_filter=...
#   test: win GTEST-FILTER      build/win/win-tests.exe under Wine
#   test: ctest-win REGEX       ctest -R REGEX in build/win (end-to-end tests)
#   test: ctest-host REGEX      ctest -R REGEX in build/host
#   pending: why                listed, not run (waits for another change)
# A block may have several test lines: the mutation is caught when any fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=${1:-$root/tests/mutations.txt}
only=${2:-}
jobs=6
export ZELVAN_ROOT="$root" ZELVAN_BUILD="$root/build"
export ZELVAN_TEST_RUN=${ZELVAN_TEST_RUN:-/tmp/zt-mutate}
mkdir -p "$ZELVAN_TEST_RUN"
log="$ZELVAN_TEST_RUN/mutate.log"
: >"$log"

# The file being mutated and its saved copy; restored on every way out.
current=""
backup="$ZELVAN_TEST_RUN/mutate.backup"
restore() {
  if [ -n "$current" ]; then
    cp "$backup" "$root/$current"  # a fresh time stamp: the next build recompiles it
    current=""
  fi
}
trap 'restore' EXIT
trap 'restore; echo "interrupted"; exit 130' INT TERM

# Replaces the one occurrence of $2 by $3 in file $1; fails when the text
# is missing or not unique.
apply() {
  python3 - "$1" "$2" "$3" <<'EOF'
import sys
path, old, new = sys.argv[1], sys.argv[2].replace("{NL}", "\n"), sys.argv[3].replace("{NL}", "\n")
text = open(path, encoding="utf-8", newline="").read()
n = text.count(old)
if n != 1:
    sys.exit("%s: the original text occurs %d times" % (path, n))
open(path, "w", encoding="utf-8", newline="").write(text.replace(old, new))
EOF
}

build_for() {  # kind
  case $1 in
    host) cmake --build "$root/build/host" -j "$jobs" --target host-tests ;;
    ctest-host) cmake --build "$root/build/host" -j "$jobs" ;;
    win) cmake --build "$root/build/win" -j "$jobs" --target win-tests ;;
    ctest-win) cmake --build "$root/build/win" -j "$jobs" && cmake --build "$root/build/host" -j "$jobs" --target zelvan-build ;;
  esac
}

run_test() {  # kind spec; 0 when the tests pass
  case $1 in
    host) (cd "$root/build/host" && timeout 300 ./host-tests --gtest_brief=1 "--gtest_filter=$2") ;;
    ctest-host) ctest --test-dir "$root/build/host" -j "$jobs" --timeout 300 -R "$2" ;;
    ctest-win) ctest --test-dir "$root/build/win" -j "$jobs" --timeout 600 -R "$2" ;;
    win) (
        source "$root/tests/lib/wine.sh"
        wine_prefix_init
        wine_fresh_prefix "mutate-$$"
        xvfb_start
        wine_run 300 "$root/build/win/win-tests.exe" --gtest_color=no --gtest_brief=1 "--gtest_filter=$2"
        exit "$WINE_RC"
      ) ;;
    *) echo "unknown test kind: $1"; return 2 ;;
  esac
}

tried=0 caught=0 pending=0
survivors=() broken=()

# Runs the block held in the variables below.
run_block() {
  [ -n "$name$file" ] || return 0
  if [ -n "$only" ] && ! [[ $name =~ $only ]]; then return 0; fi
  if [ -n "$pend" ]; then
    pending=$((pending + 1))
    echo "pending   $name ($pend)"
    return 0
  fi
  if [ -z "$file" ] || [ -z "$from" ] || [ ${#tests[@]} -eq 0 ] || [ ! -f "$root/$file" ]; then
    broken+=("$name: incomplete block or missing file")
    echo "BROKEN    $name"
    return 0
  fi
  tried=$((tried + 1))
  cp "$root/$file" "$backup"
  current=$file
  if ! apply "$root/$file" "$from" "$to" >>"$log" 2>&1; then
    restore
    broken+=("$name: the original text is not in $file exactly once")
    echo "BROKEN    $name (text not found once)"
    return 0
  fi
  local kinds=() spec kind ok=1
  for spec in "${tests[@]}"; do kinds+=("${spec%% *}"); done
  for kind in $(printf '%s\n' "${kinds[@]}" | sort -u); do
    if ! build_for "$kind" >>"$log" 2>&1; then ok=0; fi
  done
  if [ $ok = 0 ]; then
    restore
    broken+=("$name: does not build")
    echo "BROKEN    $name (does not build, see $log)"
    return 0
  fi
  local failed=0
  for spec in "${tests[@]}"; do
    echo "=== $name: $spec" >>"$log"
    if ! run_test "${spec%% *}" "${spec#* }" >>"$log" 2>&1; then failed=1; break; fi
  done
  restore
  if [ $failed = 1 ]; then
    caught=$((caught + 1))
    echo "caught    $name"
  else
    survivors+=("$name ($file: '$from' -> '$to')")
    echo "SURVIVED  $name"
  fi
}

name="" file="" from="" to="" pend="" tests=()
while IFS= read -r line <&3 || [ -n "$line" ]; do
  case $line in
    '#'*) continue ;;
    '') run_block; name="" file="" from="" to="" pend="" tests=(); continue ;;
    'name: '*) name=${line#name: } ;;
    'file: '*) file=${line#file: } ;;
    'from: '*) from=${line#from: } ;;
    'to: '*) to=${line#to: } ;;
    'to:') to="" ;;
    'test: '*) tests+=("${line#test: }") ;;
    'pending: '*) pend=${line#pending: } ;;
    *) broken+=("unknown line: $line") ;;
  esac
done 3<"$list"
run_block

# Leave the build trees as the sources are.
cmake --build "$root/build/host" -j "$jobs" >>"$log" 2>&1
cmake --build "$root/build/win" -j "$jobs" >>"$log" 2>&1

echo
echo "$caught/$tried caught ($pending pending, not run); log: $log"
for s in "${survivors[@]}"; do echo "survived: $s"; done
for b in "${broken[@]}"; do echo "broken: $b"; done
[ ${#survivors[@]} -eq 0 ] && [ ${#broken[@]} -eq 0 ]
