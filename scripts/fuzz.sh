#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build/fuzz
# and runs one:  bash scripts/fuzz.sh TARGET SECONDS
# Crashes are kept in fuzz/crashes/TARGET/ and fail the run; the inputs in
# fuzz/regressions/TARGET/ are run first, as regression tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?target}; seconds=${2:-10}
dir="$root/build/fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
  gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
  cmake -S "$root" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target "$target" >/dev/null
crashes="$root/fuzz/crashes/$target"; regressions="$root/fuzz/regressions/$target"
corpus="$dir/corpus/$target"
mkdir -p "$crashes" "$corpus" "$regressions"
# Seeds from packages that zelvan-build makes, once per build folder.
if [ ! -f "$dir/corpus/.seeded" ]; then
  cmake --build "$dir" -j "$(nproc)" --target zelvan-build >/dev/null
  bash "$root/scripts/fuzz_seeds.sh" "$dir/zelvan-build" "$dir/corpus" >/dev/null
  touch "$dir/corpus/.seeded"
fi
if compgen -G "$regressions/*" >/dev/null; then
  "$dir/$target" "$regressions"/* >/dev/null 2>&1 || { echo "fuzz: a regression input fails" >&2; "$dir/$target" "$regressions"/*; exit 1; }
fi
"$dir/$target" -max_total_time="$seconds" -max_len=${FUZZ_MAX_LEN:-16384} -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$crashes/" "$corpus" "$regressions" 2>"$dir/$target.log" || {
  tail -30 "$dir/$target.log" >&2; echo "fuzz: $target found a crash (see $crashes)" >&2; exit 1; }
echo "fuzz: $target ran ${seconds}s: $(grep -o 'cov: [0-9]*' "$dir/$target.log" | tail -1), no crash"
