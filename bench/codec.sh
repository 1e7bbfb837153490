#!/usr/bin/env bash
# Decoding speed of the runtime's codec against zlib and libdeflate
# (bench/decode/decode_bench.cpp) on a fixed corpus (bench/codec_bench.cpp),
# in three builds:
#   i686 Wine    the shipped build (mingw, build/win) under Wine, against
#                zlib for mingw (libz-mingw-w64-dev); no libdeflate for mingw
#                exists as a Debian package
#   i686 host    the same sources built by g++ -m32 with the runtime's flags
#                for the codec (-O2 -march=pentiumpro, cmake/windows.cmake),
#                against Debian's i386 zlib and libdeflate: the libdeflate
#                comparison of 32-bit code
#   x86-64 host  the host build (build/host)
# and two modes: "io", where every decoder copies its input in and its
# output out once, in the codec's 32 KB pieces where it streams (zlib) or
# whole (libdeflate), as the reads and writes of an installation do; and
# "memory", where zlib and libdeflate work straight between the member and
# the output and only the codec pays for its input buffer and window.
# Every output is compared byte for byte with zlib's; any failure ends the
# script with a non-zero code. A ratio is the other decoder's time over the
# codec's (median over rounds, decoders interleaved): above 1 the codec is
# faster. The last two lines are the figures of the goals, i686 in "io" mode:
# "codec/libdeflate: R" (i686 host) and "codec/zlib: R" (i686 Wine).
#   bash bench/codec.sh [ROUNDS]            # default 7
#   BENCH_SKIP_BUILD=1 bash bench/codec.sh  # with the existing build/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
: "${ZELVAN_TEST_RUN:=/tmp/zelvan-bench}"
export ZELVAN_TEST_RUN
[ -n "${BENCH_SKIP_BUILD:-}" ] || bash "$root/scripts/build.sh" >/dev/null
for f in "$root/build/host/codec_bench" "$root/build/host/decode_bench" "$root/build/win/tools/decode_bench.exe"; do
  [ -x "$f" ] || { echo "missing $f (build first; decode_bench.exe needs libz-mingw-w64-dev)" >&2; exit 1; }
done

b32="$root/build/bench32"
mkdir -p "$b32"
g++ -m32 -march=pentiumpro -mtune=generic -O2 -DNDEBUG -std=c++17 -fno-exceptions -fno-rtti \
  -DZELVAN_BENCH_LIBDEFLATE -DZELVAN_BENCH_STANDALONE -I"$root/runtime" -I"$root" \
  "$root/bench/decode/decode_bench.cpp" "$root"/runtime/codec/{inflate,member,crc32}.cpp \
  "$root/runtime/foundation/global_memory_host.cpp" -o "$b32/decode_bench" -lz -ldeflate

corpus="$ZELVAN_TEST_RUN/codec-corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$root/build/host/codec_bench" "$root" "$root/build" "$corpus"

# shellcheck source=../tests/lib/wine.sh
source "$root/tests/lib/wine.sh"
wine_fresh_prefix codec-bench

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
out="$ZELVAN_TEST_RUN/codec-bench.out"
run() {  # label, command...
  local label=$1; shift
  echo "== $label"
  if ! "$@" >"$out"; then
    cat "$out"
    echo "decode_bench failed ($label)" >&2
    exit 1
  fi
  cat "$out"
  sed -n "s|^codec/|$label codec/|p" "$out" >>"$ZELVAN_TEST_RUN/codec-ratios"
}
: >"$ZELVAN_TEST_RUN/codec-ratios"
for mode in memory io; do
  run "x86-64 host $mode" "$root/build/host/decode_bench" "$corpus" "$rounds" $mode
  run "i686 host $mode" "$b32/decode_bench" "$corpus" "$rounds" $mode
  run "i686 Wine $mode" "$WINE" "$root/build/win/tools/decode_bench.exe" "$(wine_path "$corpus")" "$rounds" $mode
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$corpus"

cat "$ZELVAN_TEST_RUN/codec-ratios"
grep '^i686 host io codec/libdeflate:' "$ZELVAN_TEST_RUN/codec-ratios" | sed 's/^i686 host io //'
grep '^i686 Wine io codec/zlib:' "$ZELVAN_TEST_RUN/codec-ratios" | sed 's/^i686 Wine io //'
