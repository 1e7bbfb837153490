#!/usr/bin/env bash
# Fixed size of a setup: the runtime, the uninstaller, and the setup the
# builder makes from an empty project (one line: the product's name), with
# the uninstaller and without it; then the runtime's and the uninstaller's
# bytes per subsystem from their link maps (bench/size_report.py). The last
# line is "empty setup: N bytes".
#   bash bench/size.sh                      # builds first
#   BENCH_SKIP_BUILD=1 bash bench/size.sh   # with the existing build/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${BENCH_SKIP_BUILD:-}" ] || bash "$root/scripts/build.sh" >/dev/null
win="$root/build/win"
for f in "$win/zelvan-setup.exe" "$win/zelvan-uninstall.exe" "$win/zelvan-setup.map" \
         "$win/zelvan-uninstall.map" "$root/build/host/zelvan-build"; do
  [ -f "$f" ] || { echo "missing $f (build first)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[product]\nname = "Empty"\n' >"$work/empty.toml"
printf '[product]\nname = "Empty"\n[options]\nno_uninstaller = true\n' >"$work/bare.toml"
"$root/build/host/zelvan-build" "$work/empty.toml" -o "$work/empty.exe" >/dev/null
"$root/build/host/zelvan-build" "$work/bare.toml" -o "$work/bare.exe" >/dev/null

size() { stat -c %s "$1"; }
runtime=$(size "$win/zelvan-setup.exe")
uninstaller=$(size "$win/zelvan-uninstall.exe")
empty=$(size "$work/empty.exe")
bare=$(size "$work/bare.exe")
echo "== runtime sections (zelvan-setup.exe)"
python3 "$root/bench/size_report.py" "$root" "$win/zelvan-setup.map"
echo "== uninstaller sections (zelvan-uninstall.exe)"
python3 "$root/bench/size_report.py" "$root" "$win/zelvan-uninstall.map"
echo "== files"
printf '%9d  runtime (zelvan-setup.exe)\n' "$runtime"
printf '%9d  uninstaller (zelvan-uninstall.exe)\n' "$uninstaller"
printf '%9d  package of the empty project without the uninstaller\n' "$((bare - runtime))"
printf '%9d  the uninstaller as a compressed package item\n' "$((empty - bare))"
echo "empty setup: $empty bytes"
