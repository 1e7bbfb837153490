#!/usr/bin/env bash
# Builds everything into build/: build/win (runtime, Windows-side tests and
# fixtures, mingw), build/host (builder, host tests, tools) and build/asan
# (the host tests with AddressSanitizer and UBSan).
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
# The host unit tests once more under AddressSanitizer and UBSan (clang).
CC=clang CXX=clang++ configure "$root/build/asan" -DZELVAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/win" -j "$jobs"
cmake --build "$root/build/host" -j "$jobs"
cmake --build "$root/build/asan" -j "$jobs" --target host-tests codec-word32-tests
