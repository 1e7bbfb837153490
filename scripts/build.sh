#!/usr/bin/env bash
# Builds everything into build/: build/win (runtime, Windows-side tests and
# fixtures, mingw) and build/host (builder, host tests, tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)

configure() {  # dir, extra args...
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
}

configure "$root/build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
configure "$root/build/host"
cmake --build "$root/build/win" -j "$jobs"
cmake --build "$root/build/host" -j "$jobs"
