#!/usr/bin/env bash
# Nothing runs that did not pass its check, and a silent setup never waits
# on a box.
#  1. A byte of the package's uninstaller item flipped (a table of places:
#     in the compressed data, near its end, in the CRC of the trailer): the
#     silent setup ends at start-up with the failure exit code within the
#     time limit, starts no program (Wine's process trace shows every
#     CreateProcess), installs nothing and leaves nothing in the temporary
#     folder.
#  2. A fault in a program that nobody watches shows no box and ends the
#     program: EndQuietlyOnFault, which the silent setup, the silent
#     uninstaller and its clean-up helper call at entry, against a control
#     program without it.
# Both run on a display, so a box shown would block until the time limit.
source "$(dirname "$0")/../lib/e2e.sh"
unset ZELVAN_DISPLAY  # a display of its own: the control's fault box must not reach other tests
xvfb_start
wine_fresh_prefix "$TEST_NAME"
SETUP_EXE=${DAMAGED_SETUP:-$RUNTIME}
UNINSTALL_EXE=${DAMAGED_UNINSTALLER:-$ZELVAN_BUILD/win/zelvan-uninstall.exe}
mkdir -p "$SCRATCH/src"
for n in 1 2 3; do head -c $((40000 + n * 9001)) /dev/urandom >"$SCRATCH/src/f$n.bin"; done
project() {  # extra resources lines
  cat <<T
[product]
name = "ZDamaged"
install_dir = "C:\\\\Program Files\\\\ZDamaged"
[setup]
silent = true
$1
[[files]]
source = "src/f1.bin"
target = "<InstallDir>\\\\f1.bin"
storage = "stored"
[[files]]
source = "src/f2.bin"
target = "<InstallDir>\\\\f2.bin"
storage = "stored"
[[files]]
source = "src/f3.bin"
target = "<InstallDir>\\\\f3.bin"
storage = "stored"
T
}
build() {  # toml out
  ZELVAN_RUNTIME="$SETUP_EXE" ZELVAN_UNINSTALLER="$UNINSTALL_EXE" \
    "$BUILDER" "$1" -o "$2" --volume-size 60000 >/dev/null
}
install="$WINEPREFIX/drive_c/Program Files/ZDamaged"
temp_qzt() { find "$WINEPREFIX/drive_c/users" -path '*/Temp/qzt*' 2>/dev/null || true; }
# Runs a setup with the process trace; sets rc and started (the command
# lines of the programs it started, one a line).
traced_run() {  # exe
  set +e
  WINEDEBUG=+process timeout --kill-after=5 60 "$WINE" "$1" /SILENT </dev/null >/dev/null 2>"$SCRATCH/trace.txt"
  rc=$?
  set -e
  # Wine's own services (the system folder) start with the first program.
  started=$(grep -a 'CreateProcessInternal' "$SCRATCH/trace.txt" | grep -aio 'cmdline L".*' |
    grep -aiv 'cmdline L"C:\\\\windows\\\\system32\\\\' || true)
}

# 1. Flipped bytes.
project "" >"$SCRATCH/p.toml"
build "$SCRATCH/p.toml" "$SCRATCH/setup.exe"
read -r size offset < <("$BUILDER" inspect "$SCRATCH/setup.exe" |
  sed -n 's/^  uninstaller: compressed item, \([0-9]*\) bytes at \([0-9]*\)$/\1 \2/p')
[ -n "${offset:-}" ] && [ "$size" -gt 100 ] || fail "no uninstaller item found by inspect"
for place in "data $((offset + size / 2))" "end-of-data $((offset + size - 12))" "trailer-crc $((offset + size - 8))"; do
  set -- $place
  rm -rf "$SCRATCH/flip"; mkdir -p "$SCRATCH/flip"
  cp "$SCRATCH"/setup.* "$SCRATCH/flip/"
  python3 - "$SCRATCH/flip/setup.exe" "$2" <<'P'
import sys
path, at = sys.argv[1], int(sys.argv[2])
with open(path, 'r+b') as f:
    f.seek(at); b = f.read(1); f.seek(at); f.write(bytes([b[0] ^ 0x5A]))
P
  traced_run "$SCRATCH/flip/setup.exe"
  [ "$rc" != 124 ] && [ "$rc" != 137 ] || fail "$1: the silent setup did not end within 60 s (a box?)"
  [ -z "$started" ] || fail "$1: the setup started a program: $started"
  echo "ok: $1: no program started, ended in time"
  expect_eq "$rc" 0 "$1: the failure exit code"
  [ ! -e "$install" ] || fail "$1: something was installed: $(ls "$install")"
  [ -z "$(temp_qzt)" ] || fail "$1: left in the temporary folder: $(temp_qzt)"
  echo "ok: $1: nothing installed, nothing left behind"
done

# 2. A fault nobody handles in a program that nobody watches. Control:
# tools/fault_now.exe faults as it is, and Wine shows its fault box (the
# program stays until the time limit). tools/fault_quiet_rt.exe first calls
# EndQuietlyOnFault, as the silent setup, the silent uninstaller and the
# clean-up helper do at entry: it ends at once with the fault's code.
tools="$SCRATCH/tools"
mkdir -p "$tools"
cp "$ZELVAN_BUILD/win/tools/fault_now.exe" "$ZELVAN_BUILD/win/tools/fault_quiet_rt.exe" "$tools/"
wine_run 15 "$tools/fault_now.exe"
[ -f "$tools/fault_now.txt" ] || fail "the control program did not run"
expect_eq "$WINE_RC" 124 "control: a plain faulting program waits behind a box until the time limit"
wineserver -k  # the debugger and its box
wineserver -p
wine_run 30 "$tools/fault_quiet_rt.exe"
[ -f "$tools/fault_quiet.txt" ] || fail "the quiet program did not run"
expect_eq "$WINE_RC" 5 "after EndQuietlyOnFault the fault ends the program at once (exit code 0xC0000005)"
