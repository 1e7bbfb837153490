#!/usr/bin/env bash
# SIGTERM or SIGINT in the middle of a large build: the builder ends by the
# signal, leaves no temporary file (of OUT.exe or of a volume), and an
# OUT.exe and volumes of an earlier build are as they were.
source "$(dirname "$0")/../lib/e2e.sh"
cd "$SCRATCH"
mkdir data
# Incompressible: two files over the whole-file limit (streamed through
# scratch files) and a few small ones; zlib level 9 keeps the build busy
# for several seconds.
for i in 1 2; do head -c 100000000 /dev/urandom > "data/big$i.bin"; done
for i in 1 2 3 4; do head -c 3000000 /dev/urandom > "data/small$i.bin"; done
printf '[product]\nname = "x"\n[[files]]\nsource = "data"\ntarget = "<InstallDir>\\\\"\n' > p.toml

for sig in TERM INT; do
  rm -rf out; mkdir out
  echo old > out/setup.exe; echo old > out/setup.002
  "$BUILDER" p.toml -o out/setup.exe --compressor zlib --level 9 --volume-size 30000000 \
    >out.txt 2>err.txt &
  pid=$!
  # Wait until the build writes its volumes (a temporary OUT.002 or later
  # exists), then stop it.
  for _ in $(seq 1 600); do
    part=$(find out -name 'setup.00?.partial.*' | head -n 1)
    [ -n "$part" ] && break
    sleep 0.05
  done
  [ -n "$part" ] || fail "SIG$sig: the build never wrote a temporary volume"
  kill -"$sig" "$pid"
  set +e; wait "$pid"; rc=$?; set -e
  want=$((128 + $(kill -l "$sig")))
  expect_eq "$rc" "$want" "SIG$sig: ended by the signal"
  expect_eq "$(find out -name '*.partial.*' -o -name '.zelvan-scratch.*' | sort)" "" "SIG$sig: no temporary file left"
  expect_eq "$(cat out/setup.exe) $(cat out/setup.002)" "old old" "SIG$sig: the earlier build is untouched"
  expect_eq "$(ls out | tr '\n' ' ')" "setup.002 setup.exe " "SIG$sig: no new volume"
  [ ! -s out.txt ] || fail "SIG$sig: a summary was printed: $(cat out.txt)"
done
