#!/usr/bin/env bash
# Builds everything into build/: build/win (runtime, zelvan-build.exe,
# Windows-side tests and fixtures, mingw), build/host (builder, host tests, tools) and build/asan
# (the host tests with AddressSanitizer and UBSan).
#
#   scripts/build.sh                 everything
#   scripts/build.sh product [T...]  only what ships: zelvan-build, the setup
#                                    runtime, the uninstaller and the SDK sample
#                                    (plus the build/win targets T...)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZELVAN_JOBS:-$(nproc)}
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
if [ "${1:-}" = product ]; then
  shift
  cmake --build "$root/build/win" -j "$jobs" --target zelvan-setup zelvan-uninstall zelvan-image zelvan-music sample_plugin "$@"
  cmake --build "$root/build/host" -j "$jobs" --target zelvan-build
  exit 0
fi
# The host unit tests once more under AddressSanitizer and UBSan (clang).
CC=clang CXX=clang++ configure "$root/build/asan" -DZELVAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/win" -j "$jobs"
cmake --build "$root/build/host" -j "$jobs"
cmake --build "$root/build/asan" -j "$jobs" --target host-tests codec-word32-tests
