#!/usr/bin/env bash
# The builder's peak memory and throughput on real payloads:
#   mingw   the 4,948 files (533 MB) of /usr/i686-w64-mingw32 and
#           /usr/lib/gcc/i686-w64-mingw32 (package mingw-w64), one volume
#   big     one generated file of BIG_MB MB of random bytes (default 2200),
#           volumes of 700 MB (streamed chunk by chunk)
#
#   bash bench/builder_memory.sh [mingw|big|all]
#   BASE_BUILDER=/path/to/old/zelvan-build bash bench/builder_memory.sh   # the same runs with another builder
#
# Prints, per run: peak resident size (from /usr/bin/time -v), wall time and
# input throughput. Exits non-zero when a build fails or a peak is over
# 300 MB on the mingw payload.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
work=${BENCH_WORK:-/tmp/zelvan-bench/builder-memory}
mkdir -p "$work"
runtime="$root/build/win/zelvan-setup.exe"
status=0

run() {  # label builder project output extra-args...
  local label=$1 builder=$2 project=$3 out=$4; shift 4
  /usr/bin/time -v "$builder" "$project" -o "$out" --runtime "$runtime" "$@" >"$work/out.txt" 2>"$work/time.txt" \
    || { cat "$work/time.txt"; return 1; }
  local rss wall bytes secs
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  bytes=$(sed -n 's/.*bytes in: \([0-9]*\).*/\1/p' "$work/out.txt")
  secs=$(awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$wall")
  awk -v l="$label" -v r="$rss" -v s="$secs" -v b="$bytes" \
    'BEGIN { printf "%-28s peak %7.1f MB  wall %6.2f s  %7.1f MB/s in\n", l, r / 1024, s, b / 1048576 / s }'
  LAST_RSS=$rss
}

builders=("new:$root/build/host/zelvan-build")
[ -z "${BASE_BUILDER:-}" ] || builders+=("base:$BASE_BUILDER")

if [ "$which" = mingw ] || [ "$which" = all ]; then
  printf '[product]\nname = "mingw"\n[[files]]\nsource = "/usr/i686-w64-mingw32"\ntarget = "<InstallDir>\\\\a\\\\"\n[[files]]\nsource = "/usr/lib/gcc/i686-w64-mingw32"\ntarget = "<InstallDir>\\\\b\\\\"\n' > "$work/mingw.toml"
  for b in "${builders[@]}"; do
    run "mingw 533 MB (${b%%:*})" "${b#*:}" "$work/mingw.toml" "$work/mingw.exe"
    if [ "${b%%:*}" = new ] && [ "$LAST_RSS" -gt 307200 ]; then echo "over 300 MB"; status=1; fi
  done
fi
if [ "$which" = big ] || [ "$which" = all ]; then
  mb=${BIG_MB:-2200}
  [ "$(stat -c %s "$work/big.bin" 2>/dev/null || echo 0)" = $((mb * 1048576)) ] \
    || head -c $((mb * 1048576)) /dev/urandom > "$work/big.bin"
  printf '[product]\nname = "big"\n[[files]]\nsource = "big.bin"\ntarget = "<InstallDir>\\\\big.bin"\n' > "$work/big.toml"
  for b in "${builders[@]}"; do
    run "big $mb MB random (${b%%:*})" "${b#*:}" "$work/big.toml" "$work/big.exe" --volume-size 700000000
  done
fi
rm -f "$work"/mingw.exe "$work"/big.exe "$work"/big.0??
exit $status
