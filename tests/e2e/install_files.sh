#!/usr/bin/env bash
# A silent setup installs the package's files: nested folders, an empty file,
# stored, compressed and external entries, byte for byte, with the times and
# attributes asked for. An entry whose condition is false is not installed.
# An entry of no installation type is installed too: the selection test is
# the wizard's (installation-type and components pages), a silent setup
# installs every entry whose conditions hold when the package has no
# component tree (with one it takes the default type: components_silent.sh).
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
FILEINFO="$ZELVAN_BUILD/win/tools/fileinfo.exe"
DRIVE_C="$WINEPREFIX/drive_c"

src="$SCRATCH/src"
mkdir -p "$src/tree/one/two" "$src/tree/empty-sibling"
printf 'deep inside\r\n' > "$src/tree/one/two/deep.txt"
printf 'level one\n' > "$src/tree/one/first.txt"
printf 'top\n' > "$src/tree/top.txt"
: > "$src/empty.txt"
head -c 150000 /dev/urandom > "$src/stored.bin"           # random: several reads of 32 KB
python3 -c "import sys; sys.stdout.write(''.join('line %d of a compressible file\n' % i for i in range(20000)))" > "$src/compressed.txt"
head -c 70001 /dev/urandom > "$src/random-compressed.bin" # stored blocks inside the gzip member
printf 'not for this system\n' > "$src/conditional.txt"
printf 'no installation type\n' > "$src/untyped.txt"
printf 'attributes\n' > "$src/attributes.txt"
printf 'dated\n' > "$src/dated.txt"
touch -d '2001-02-03 04:05:06 UTC' "$src/dated.txt"
touch -d '2002-03-04 05:06:07 UTC' "$src/attributes.txt"
# The external entry's source lies on the "installation media".
mkdir -p "$DRIVE_C/media"
head -c 40000 /dev/urandom > "$DRIVE_C/media/external.bin"

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Install Files"
install_dir = "<ProgramFiles>\\Zelvan Files"

# Only the listed files (every package carries an uninstaller otherwise).
[options]
no_uninstaller = true

[[files]]
source = "src/tree"
target = "<InstallDir>\\tree\\"

[[files]]
source = "src/empty.txt"
target = "<InstallDir>\\empty.txt"

[[files]]
source = "src/stored.bin"
target = "<InstallDir>\\data\\\\stored.bin"
storage = "raw"

[[files]]
source = "src/compressed.txt"
target = "<InstallDir>\\data\\compressed.txt"
level = 9

[[files]]
source = "src/random-compressed.bin"
target = "<InstallDir>\\data\\random.bin"

[[files]]
source = "C:\\media\\external.bin"
target = "<InstallDir>\\external.bin"
storage = "external"
attributes = ["hidden"]

[[files]]
source = "src/conditional.txt"
target = "<InstallDir>\\conditional.txt"
condition = { os = ["95"] }

[[files]]
source = "src/untyped.txt"
target = "<InstallDir>\\untyped.txt"
install_types = []

[[files]]
source = "src/attributes.txt"
target = "<InstallDir>\\attributes.txt"
attributes = ["read_only", "hidden", "archive"]

[[files]]
source = "src/dated.txt"
target = "<InstallDir>\\dated.txt"
flags = ["set_last_write_time", "set_creation_time"]
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe"

wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup succeeds"

dest="$DRIVE_C/Program Files/Zelvan Files"
for pair in tree/one/two/deep.txt:tree/one/two/deep.txt tree/one/first.txt:tree/one/first.txt \
            tree/top.txt:tree/top.txt empty.txt:empty.txt stored.bin:data/stored.bin \
            compressed.txt:data/compressed.txt random-compressed.bin:data/random.bin \
            untyped.txt:untyped.txt attributes.txt:attributes.txt dated.txt:dated.txt; do
  from=${pair%%:*} to=${pair#*:}
  cmp "$src/$from" "$dest/$to" || fail "$to differs from its source"
done
cmp "$DRIVE_C/media/external.bin" "$dest/external.bin" || fail "external.bin differs from its source"
echo "ok: every installed file equals its source"
[ -s "$dest/empty.txt" ] && fail "empty.txt is not empty"
[ -e "$dest/conditional.txt" ] && fail "the entry whose condition is false was installed"
echo "ok: the entry whose condition is false is not installed"
expect_eq "$(cd "$dest" && find . -type f | sort | tr '\n' ' ')" \
  "./attributes.txt ./data/compressed.txt ./data/random.bin ./data/stored.bin ./dated.txt ./empty.txt ./external.bin ./tree/one/first.txt ./tree/one/two/deep.txt ./tree/top.txt ./untyped.txt " \
  "exactly the expected files (this package has no uninstaller)"

# Times and attributes, as the setup's own system reports them. Wine keeps
# the archive bit always set and cannot store creation times on Linux, so
# the read-only, hidden and system bits and the last-write time are checked.
info() { "$WINE" "$FILEINFO" "C:\\Program Files\\Zelvan Files\\$1" </dev/null | tr -d '\r'; }
attrs() { printf '%d' $(( 0x$(info "$1" | awk '{print $1}') & 0x7 )); }
mtime() { info "$1" | awk '{print $3}'; }
expect_eq "$(attrs attributes.txt)" 3 "read-only and hidden attributes"
expect_eq "$(attrs external.bin)" 2 "hidden attribute of the external copy"
expect_eq "$(attrs empty.txt)" 0 "no attributes asked: none set"
# 2001-02-03 04:05:06 UTC as a FILETIME.
want=$(printf '%016x' $(( (981173106 + 11644473600) * 10000000 )))
expect_eq "$(mtime dated.txt)" "$want" "last-write time of the entry"
# Without flags the entry still carries its source file's time, and the
# installed file takes it ([options] file_times = "source", the default).
want=$(printf '%016x' $(( (1015218367 + 11644473600) * 10000000 )))
expect_eq "$(mtime attributes.txt)" "$want" "last-write time of a file without flags: its source's"
echo "ok: installed files keep their source files' times by default"
exit 0
