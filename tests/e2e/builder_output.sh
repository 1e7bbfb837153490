#!/usr/bin/env bash
# zelvan-build's command line and output, one table: each case prepares a
# folder, runs the builder, and checks the exit code, the start of the first
# line of standard error, that nothing is printed on standard output after a
# failure, that no temporary file is left, and a check of its own (the old
# output untouched, the refused output still what it was, ...).
source "$(dirname "$0")/../lib/e2e.sh"
cd "$SCRATCH"
UNINSTALLER="$ZELVAN_BUILD/win/zelvan-uninstall.exe"
export RUNTIME UNINSTALLER BUILDER

# The project of every case: one file, in data/.
prepare() {
  mkdir -p data
  echo "payload" > data/a.txt
  printf '[product]\nname = "x"\n[[files]]\nsource = "data"\ntarget = "<InstallDir>\\\\"\n' > p.toml
  cp p.toml p.toml.orig
  cp data/a.txt a.orig
}
# An older split build of setup.exe: setup.exe and setup.002 to setup.009.
old_set() {
  echo old > setup.exe
  for n in 2 3 4 5 6 7 8 9; do echo old > "setup.00$n"; done
}
# Incompressible data: a build with 4096-byte volumes needs many volumes.
noise() { head -c 40000 /dev/urandom > data/noise.bin; }
same() { cmp -s "$1" "$2"; }
# A device of its own with the numbers of /dev/null (as root; a FIFO
# otherwise): a builder that replaced devices would replace only this one,
# never the system's /dev/null.
device_node() { mknod "$1" c 1 3 2>/dev/null || mkfifo "$1"; }
all_old() { for f in setup.exe setup.00{2..9}; do [ "$(cat "$f")" = old ] || return 1; done; }

# name | setup | arguments | exit code | message (start of stderr) | check
cases=(
  'level not a number||p.toml -o setup.exe --level abc|2|zelvan-build: --level is a number from 0 to 12|[ ! -e setup.exe ]'
  'level with a suffix||p.toml -o setup.exe --level 5x|2|zelvan-build: --level is a number|[ ! -e setup.exe ]'
  'level negative||p.toml -o setup.exe --level -1|2|zelvan-build: --level is a number|[ ! -e setup.exe ]'
  'level too high||p.toml -o setup.exe --level 13|2|zelvan-build: --level is a number|[ ! -e setup.exe ]'
  'level overflowing||p.toml -o setup.exe --level 18446744073709551622|2|zelvan-build: --level is a number|[ ! -e setup.exe ]'
  'zlib level above 9||p.toml -o setup.exe --compressor zlib --level 10|2|zelvan-build: --level is 0 to 9 with zlib|[ ! -e setup.exe ]'
  'volume size with a suffix||p.toml -o setup.exe --volume-size 5000x|2|zelvan-build: --volume-size is a number of bytes from 4096|[ ! -e setup.exe ]'
  'volume size negative||p.toml -o setup.exe --volume-size -5000|2|zelvan-build: --volume-size is a number|[ ! -e setup.exe ]'
  'volume size too small||p.toml -o setup.exe --volume-size 4095|2|zelvan-build: --volume-size is a number|[ ! -e setup.exe ]'
  'volume size over 4 GiB||p.toml -o setup.exe --volume-size 4294967296|2|zelvan-build: --volume-size is a number|[ ! -e setup.exe ]'
  'volume size overflowing||p.toml -o setup.exe --volume-size 99999999999999999999999|2|zelvan-build: --volume-size is a number|[ ! -e setup.exe ]'
  'threads with a suffix||p.toml -o setup.exe --threads 4x|2|zelvan-build: --threads is a number|[ ! -e setup.exe ]'
  'option without its value||p.toml -o|2|zelvan-build: -o needs a value|true'
  'unknown option||p.toml -o setup.exe --fast|2|zelvan-build: unknown option|[ ! -e setup.exe ]'
  'output is the project file||p.toml -o p.toml|1|p.toml: is an input of this build|same p.toml p.toml.orig'
  'output is a source file||p.toml -o data/a.txt|1|data/a.txt: is an input of this build|same data/a.txt a.orig'
  'output is a source by another name||p.toml -o ./data/../data/a.txt|1|./data/../data/a.txt: is an input|same data/a.txt a.orig'
  'output is a hard link to a source|ln data/a.txt link.exe|p.toml -o link.exe|1|link.exe: is an input|same data/a.txt a.orig'
  'output is the runtime|cp "$RUNTIME" rt.exe|p.toml -o rt.exe --runtime rt.exe|1|rt.exe: is an input|same rt.exe "$RUNTIME"'
  'output is a FIFO|mkfifo fifo.exe|p.toml -o fifo.exe|1|fifo.exe: exists and is not a regular file|[ -p fifo.exe ]'
  'output is a folder|mkdir dir.exe|p.toml -o dir.exe|1|dir.exe: exists and is not a regular file|[ -d dir.exe ]'
  'output is a device|device_node dev.exe|p.toml -o dev.exe|1|dev.exe: exists and is not a regular file|[ -c dev.exe ] || [ -p dev.exe ]'
  'volume name taken by a FIFO, part-way|noise; old_set; rm setup.003; mkfifo setup.003|p.toml -o setup.exe --volume-size 4096 --level 0|1|setup.003: exists and is not a regular file|[ "$(cat setup.exe)" = old ] && [ "$(cat setup.002)" = old ] && [ -p setup.003 ] && [ "$(cat setup.009)" = old ]'
  'runtime is a text file|echo "not a program" > notes.txt|p.toml -o setup.exe --runtime notes.txt|1|notes.txt: not a Windows executable|[ ! -e setup.exe ]'
  'runtime is a FIFO|mkfifo rt.fifo|p.toml -o setup.exe --runtime rt.fifo|1|rt.fifo: not a regular file|[ -p rt.fifo ] && [ ! -e setup.exe ]'
  'runtime is the uninstaller||p.toml -o setup.exe --runtime "$UNINSTALLER"|1|'"$UNINSTALLER"': a Windows program, but not the setup runtime|[ ! -e setup.exe ]'
  'runtime is a built setup|"$BUILDER" p.toml -o built.exe >/dev/null|p.toml -o setup.exe --runtime built.exe|1|built.exe: a built setup, not the bare setup runtime|[ ! -e setup.exe ]'
  'file over the entry limit|truncate -s 4294967296 data/huge.bin; old_set|p.toml -o setup.exe|1|./data/huge.bin: 4294967296 bytes; a file entry holds at most 4294967295 bytes|all_old'
  'inspect a file that is not a setup||inspect p.toml|1|zelvan-build: p.toml: not a setup made by zelvan-build: no package at its end|! grep -q "tampered" err.txt'
  'inspect a program without a package||inspect "$RUNTIME"|1|zelvan-build: '"$RUNTIME"': not a setup made by zelvan-build|! grep -q "tampered" err.txt'
  'help on standard output||--help|0||grep -q -- "--volume-size BYTES" out.txt && grep -q "4096 to 4294967295" out.txt && grep -q "Exit codes" out.txt'
  'version||--version|0||grep -q -x "zelvan-build [0-9]*\.[0-9]*\.[0-9]*" out.txt'
  'rebuild with fewer volumes removes the stale ones|noise; old_set|p.toml -o setup.exe --volume-size 16384 --level 0|0||[ -e setup.002 ] && [ ! -e setup.009 ] && ! grep -q -x old setup.00? && "$BUILDER" inspect setup.exe >/dev/null'
  'rebuild with one volume removes all old volumes|old_set|p.toml -o setup.exe|0||[ ! -e setup.002 ] && "$BUILDER" inspect setup.exe >/dev/null'
  'an earlier build, its partial files and volumes are no inputs|"$BUILDER" p.toml -o data/setup.exe >/dev/null; echo x > data/setup.exe.partial.AbC123; echo x > data/setup.002|p.toml -o data/setup.exe|0|data/setup.exe: |"$BUILDER" inspect data/setup.exe > ins.txt && grep -q "file entries *1$" ins.txt && [ ! -e data/setup.002 ]'
)

for c in "${cases[@]}"; do
  IFS='|' read -r name setup args want_rc want check <<<"$c"
  rm -rf work; mkdir work; cd work
  prepare
  [ -z "$setup" ] || eval "$setup"
  eval "set -- $args"
  set +e
  "$BUILDER" "$@" 2>err.txt >out.txt
  rc=$?
  set -e
  expect_eq "$rc" "$want_rc" "$name: exit code"
  got=$(head -n 1 err.txt)
  [ "$want_rc" = 0 ] && got=$(head -n 1 out.txt)
  case "$got" in
    "$want"*) echo "ok: $name: ${got:0:100}" ;;
    *) fail "$name: expected a message starting '$want', got '$got'" ;;
  esac
  if [ "$want_rc" = 1 ]; then
    [ ! -s out.txt ] || fail "$name: a failed build printed on standard output: $(cat out.txt)"
    expect_eq "$(wc -l < err.txt)" 1 "$name: one line of error"
  fi
  leftovers=$(find . -name '*.partial.*' ! -name setup.exe.partial.AbC123)
  expect_eq "$leftovers" "" "$name: no temporary file left behind"
  eval "$check" || fail "$name: check failed: $check"
  cd ..
done
