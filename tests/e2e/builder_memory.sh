#!/usr/bin/env bash
# The builder's memory does not grow with the payload: 260 MB of
# incompressible data (60 files of 3 MB compressed whole, one of 80 MB
# streamed) builds with a peak resident size under 300 MB, where a builder
# that holds the package in memory needs well over that. The setup then
# reads back: every entry is listed by inspect.
source "$(dirname "$0")/../lib/e2e.sh"
cd "$SCRATCH"
mkdir data
for i in $(seq 1 60); do head -c 3000000 /dev/urandom > "data/f$i.bin"; done
head -c 80000000 /dev/urandom > data/big.bin
printf '[product]\nname = "x"\n[[files]]\nsource = "data"\ntarget = "<InstallDir>\\\\"\n' > p.toml
/usr/bin/time -v "$BUILDER" p.toml -o setup.exe --level 1 --threads 8 >out.txt 2>time.txt \
  || fail "the build failed: $(cat time.txt)"
cat out.txt
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
echo "peak resident size: $rss KB"
[ "$rss" -lt 300000 ] || fail "peak resident size $rss KB, over 300000 KB"
"$BUILDER" inspect setup.exe > inspect.txt
expect_eq "$(sed -n 's/^ *file entries *//p' inspect.txt)" 61 "every entry in the package"
size=$(stat -c %s setup.exe)
[ "$size" -gt 260000000 ] || fail "setup of $size bytes is too small for its payload"

# Out of memory is a clear error: exit code 1, one line, nothing written. A
# 60 MB file is compressed whole (source and output in memory) and does not
# fit in 100 MB of address space.
rm -rf oom; mkdir -p oom/data; cd oom
head -c 60000000 /dev/urandom > data/big.bin
printf '[product]\nname = "x"\n[[files]]\nsource = "data"\ntarget = "<InstallDir>\\\\"\n' > p.toml
set +e; (ulimit -v 100000; exec "$BUILDER" p.toml -o setup.exe --threads 2 --level 1) >out.txt 2>err.txt; rc=$?; set -e
expect_eq "$rc" 1 "out of memory: exit code"
expect_eq "$(cat err.txt)" "zelvan-build: out of memory; nothing was written" "out of memory: the message"
expect_eq "$(ls -A | sort | tr '\n' ' ')" "data err.txt out.txt p.toml " "out of memory: no file left behind"
