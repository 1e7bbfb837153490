#!/usr/bin/env bash
# Decoding speed of the runtime's codec against zlib and libdeflate on a
# fixed corpus. Last two lines: "codec/libdeflate: R" and "codec/zlib: R".
#   bash bench/codec.sh [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" >/dev/null
"$root/build/host/codec_bench" "$root" "$root/build" "${1:-5}"
