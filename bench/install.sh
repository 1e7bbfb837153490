#!/usr/bin/env bash
# Silent installation and build times of this system against NSIS (makensis,
# zlib, default level) on two payloads, under the same Wine, alternating.
#
#   bash bench/install.sh [ROUNDS] [BUILD_ROUNDS]     (defaults 5 and 3)
#
# Payloads (made by bench/payload.py, the same bytes every run):
#   mix    300 text-like, executable-like and random files, 60 MB
#   small  5,000 files of 1 to 8 KB in nested folders
# Each installation runs in a fresh prefix copy into a fresh destination;
# per round the order is ours, NSIS, floor (a plain copy of the uncompressed
# payload by tools/copytree.exe), then ours and NSIS on empty packages (the
# start-up). Prints the medians in milliseconds, the ratios (of the medians,
# and each round's own), the start-up difference, and as its last line
# "ours/nsis: R", R the larger payload ratio of the medians.
# BENCH_SKIP_BUILD=1 uses the existing build; BENCH_STARTUP_ONLY=1 runs only
# the empty packages (start-up and exit, no payloads); BENCH_DRY=1 only checks the
# script's own logic on tiny payloads (a few seconds, no timing claims).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-5}
BUILD_ROUNDS=${2:-3}
: "${ZELVAN_TEST_RUN:=${TMPDIR:-/tmp}/zelvan-bench}"
export ZELVAN_TEST_RUN
source "$root/tests/lib/wine.sh"

[ "${BENCH_SKIP_BUILD:-0}" = 1 ] || bash "$root/scripts/build.sh" >/dev/null
BUILDER="$root/build/host/zelvan-build"
COPYTREE="$root/build/win/tools/copytree.exe"
command -v makensis >/dev/null || { echo "makensis missing: run scripts/setup.sh" >&2; exit 1; }
work="$ZELVAN_TEST_RUN/bench"
mkdir -p "$work"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The payloads, remade only when the generator changes.
make_payload() {  # kind
  local dir="$work/payload-$1" stamp
  stamp=$(md5sum <"$root/bench/payload.py" | cut -c1-32)
  [ "${BENCH_DRY:-0}" = 1 ] && stamp="dry-$stamp"
  if [ "$(cat "$dir.stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$dir"
    if [ "${BENCH_DRY:-0}" = 1 ]; then
      mkdir -p "$dir/a/b"; printf 'one\n' >"$dir/a/one.txt"; printf 'two\n' >"$dir/a/b/two.txt"
    else
      python3 "$root/bench/payload.py" "$1" "$dir"
    fi
    echo "$stamp" >"$dir.stamp"
  fi
}

# The two packages of a payload: the same files into a folder of the prefix.
# The kind "empty" has no payload: the packages install nothing, so its
# runs time the installers' start-up and exit.
write_projects() {  # kind
  local dir="$work/payload-$1"
  if [ "$1" = empty ]; then
    printf '[product]\nname = "Bench empty"\ninstall_dir = "C:\\\\bench-ours"\n[options]\nno_uninstaller = true\n' \
      >"$work/empty.toml"
    printf 'Name "Bench empty"\nOutFile "%s"\nSetCompressor zlib\nRequestExecutionLevel user\nSilentInstall silent\nInstallDir "C:\\bench-nsis"\nSection\nSectionEnd\n' \
      "$work/empty-nsis.exe" >"$work/empty.nsi"
    return
  fi
  cat >"$work/$1.toml" <<T
[product]
name = "Bench $1"
install_dir = "C:\\\\bench-ours"

# Like the NSIS script below: the payload only, no uninstaller.
[options]
no_uninstaller = true

[[files]]
source = "payload-$1"
target = "<InstallDir>\\\\"
T
  cat >"$work/$1.nsi" <<N
Name "Bench $1"
OutFile "$work/$1-nsis.exe"
SetCompressor zlib
RequestExecutionLevel user
SilentInstall silent
InstallDir "C:\\bench-nsis"
Section
  SetOutPath "\$INSTDIR"
  File /r "$dir/*"
SectionEnd
N
}

build_ours() { "$BUILDER" "$work/$1.toml" -o "$work/$1-ours.exe" >/dev/null; }
build_nsis() { makensis -V1 "$work/$1.nsi" >/dev/null; }

declare -A TIMES
record() { TIMES[$1]="${TIMES[$1]:-} $2"; }
med() { printf '%s\n' ${TIMES[$1]} | median; }

# One timed run in a fresh prefix; the destination is checked afterwards.
run_one() {  # kind who
  local kind=$1 who=$2 t0 t1 dest
  wine_fresh_prefix "bench-$kind-$who"
  local c="$WINEPREFIX/drive_c"
  # The first window-system process of a new prefix starts its services
  # (about a second, paid by no installer on a real system): pay it here.
  wine_run 60 rundll32.exe user32.dll,MessageBeep
  sleep 0.5
  case $who in
    ours)  t0=$(now_ms); wine_run 600 "$work/$kind-ours.exe" /SILENT; t1=$(now_ms); dest="$c/bench-ours"
           [ "$WINE_RC" = 1 ] || { echo "our setup failed ($WINE_RC)" >&2; exit 1; } ;;
    nsis)  t0=$(now_ms); wine_run 600 "$work/$kind-nsis.exe" /S; t1=$(now_ms); dest="$c/bench-nsis"
           [ "$WINE_RC" = 0 ] || { echo "NSIS setup failed ($WINE_RC)" >&2; exit 1; } ;;
    floor) local from; from=$(wine_path "$work/payload-$kind")
           t0=$(now_ms); wine_run 600 "$COPYTREE" "$from" 'C:\bench-floor'; t1=$(now_ms); dest="$c/bench-floor"
           [ "$WINE_RC" = 0 ] || { echo "copytree failed ($WINE_RC)" >&2; exit 1; } ;;
  esac
  if [ "$kind" = empty ]; then
    [ -z "$(ls -A "$dest" 2>/dev/null)" ] || { echo "$who: the empty package installed files" >&2; exit 1; }
  else
    diff -rq "$work/payload-$kind" "$dest" >/dev/null || { echo "$who: $kind installed differently" >&2; exit 1; }
  fi
  record "$kind-$who" $(( t1 - t0 ))
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}

echo "cores: $(nproc)  rounds: $ROUNDS  build rounds: $BUILD_ROUNDS  wine: $(wine --version)  makensis: $(makensis -VERSION)"
kinds="mix small"
[ "${BENCH_STARTUP_ONLY:-0}" = 1 ] && kinds=""
for kind in $kinds; do
  make_payload "$kind"
  write_projects "$kind"
  for (( r = 0; r < BUILD_ROUNDS; r++ )); do
    t0=$(now_ms); build_ours "$kind"; t1=$(now_ms); record "$kind-build-ours" $(( t1 - t0 ))
    t0=$(now_ms); build_nsis "$kind"; t1=$(now_ms); record "$kind-build-nsis" $(( t1 - t0 ))
  done
  echo "$kind: package sizes ours $(stat -c %s "$work/$kind-ours.exe") nsis $(stat -c %s "$work/$kind-nsis.exe") bytes"
done
write_projects empty
build_ours empty
build_nsis empty

# Each round: ours, NSIS, floor on mix, then on small, then ours and NSIS on
# the empty packages; a round's own ours/NSIS ratio is kept too (pairs).
last() { local v=(${TIMES[$1]}); echo "${v[-1]}"; }
for (( r = 0; r < ROUNDS; r++ )); do
  for kind in $kinds; do
    for who in ours nsis floor; do run_one "$kind" "$who"; done
    record "$kind-pair" "$(ratio "$(last "$kind-ours")" "$(last "$kind-nsis")")"
  done
  for who in ours nsis; do run_one empty "$who"; done
  record "empty-diff" $(( $(last empty-ours) - $(last empty-nsis) ))
done
medf() { printf '%s\n' ${TIMES[$1]} | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

worst=0
for kind in $kinds; do
  bo=$(med "$kind-build-ours") bn=$(med "$kind-build-nsis")
  o=$(med "$kind-ours") n=$(med "$kind-nsis") f=$(med "$kind-floor")
  echo "$kind build (ms, median): ours $bo  makensis $bn  ours/makensis $(ratio "$bo" "$bn")"
  echo "$kind install (ms, median): ours $o  nsis $n  floor $f  ours/floor $(ratio "$o" "$f")  nsis/floor $(ratio "$n" "$f")"
  echo "$kind runs (ms): ours${TIMES[$kind-ours]}  nsis${TIMES[$kind-nsis]}  floor${TIMES[$kind-floor]}"
  r=$(ratio "$o" "$n")
  echo "$kind ours/nsis per round:${TIMES[$kind-pair]}  median $(medf "$kind-pair")"
  echo "$kind ours/nsis: $r"
  worst=$(awk -v a="$worst" -v b="$r" 'BEGIN { print (b > a ? b : a) }')
done
echo "start-up, empty package (ms, median): ours $(med empty-ours)  nsis $(med empty-nsis)  runs: ours${TIMES[empty-ours]}  nsis${TIMES[empty-nsis]}"
echo "start-up ours - nsis per round (ms):${TIMES[empty-diff]}  median $(medf empty-diff)"
[ -z "$kinds" ] || echo "ours/nsis: $worst"
