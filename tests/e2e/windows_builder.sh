#!/usr/bin/env bash
# zelvan-build.exe (the builder for Windows) under Wine against the Linux
# builder: the same project gives byte-identical setups, the build time
# pinned with SOURCE_DATE_EPOCH. Projects: examples/hello, a project with a
# folder source, a wildcard source, files with set times, registry entries,
# three language sets and the Add or Remove Programs entry (built once with
# relative sources, once with absolute Windows paths in backslashes), the
# same with zlib and with volumes. Then the Windows forms of the file
# calls: an existing output replaced, a missing source refused (exit 1, no
# output), the outputs of a wildcard build not taken back in.
source "$(dirname "$0")/../lib/e2e.sh"
WINBUILDER="$ZELVAN_BUILD/win/zelvan-build.exe"
if [ ! -f "$WINBUILDER" ]; then
  echo "skip: no $WINBUILDER (scripts/setup.sh fetches the libdeflate source it needs)"
  exit 77
fi
[ -x "$BUILDER" ] || fail "no builder at $BUILDER"
wine_fresh_prefix "$TEST_NAME"
export SOURCE_DATE_EPOCH=1700000000 ZELVAN_RUNTIME="$RUNTIME"
W_RUNTIME=$(wine_path "$RUNTIME")
w() { wine_path "$1"; }
in_dir() { local d=$1; shift; pushd "$d" >/dev/null; "$@"; popd >/dev/null; }  # dir command...

# Builds project $1 (a path) as $2 with both builders (extra options after
# $3 for Wine's project file, when it differs); fails unless both exit 0
# with the same bytes.
same_bytes() {  # name project-for-linux project-for-wine options...
  local name=$1 lin=$2 win=$3; shift 3
  "$BUILDER" "$lin" -o "$SCRATCH/$name.linux.exe" "$@" >/dev/null || fail "$name: the Linux builder failed"
  ZELVAN_RUNTIME="$W_RUNTIME" in_dir "$(dirname "$win")" wine_run 300 "$WINBUILDER" "$(basename "$win")" \
     -o "$(w "$SCRATCH")\\$name.win.exe" "$@" >"$SCRATCH/$name.out" 2>&1
  [ "$WINE_RC" = 0 ] || fail "$name: zelvan-build.exe exit code $WINE_RC: $(cat "$SCRATCH/$name.out")"
  local n
  for n in "$SCRATCH/$name".linux*; do
    local v=${n#"$SCRATCH/$name.linux"}
    cmp "$n" "$SCRATCH/$name.win$v" || fail "$name: the setups differ ($(basename "$n"))"
  done
  echo "ok: $name: the same bytes ($(stat -c %s "$SCRATCH/$name.linux.exe") bytes)"
}

# ---- examples/hello ---------------------------------------------------
cp -r "$ZELVAN_ROOT/examples/hello" "$SCRATCH/hello"
same_bytes hello "$SCRATCH/hello/project.toml" "$SCRATCH/hello/project.toml"

# ---- files, registry, languages ---------------------------------------
P="$SCRATCH/full"
mkdir -p "$P/src/tree/sub/deeper" "$P/src/glob"
for i in 1 2 3; do printf 'file %s\n' "$i" >"$P/src/tree/t$i.txt"; done
printf 'deeper\n' >"$P/src/tree/sub/deeper/d.txt"
head -c 200000 /dev/urandom >"$P/src/tree/sub/random.bin"
seq 1 20000 >"$P/src/glob/numbers.log"; printf 'a\n' >"$P/src/glob/a.log"; printf 'x\n' >"$P/src/glob/skip.txt"
printf 'Zwölf Äpfel\n' >"$P/src/tree/sub/Grüße.txt"   # a name beyond ASCII
touch -d '2021-03-04 05:06:07 UTC' "$P/src/tree/t1.txt" "$P/src/glob/a.log"
touch -d '1999-12-31 23:59:59 UTC' "$P/src/tree/sub/deeper/d.txt"
full_project() {  # file, source prefix (with its separator)
  cat >"$1" <<T
[product]
name = "ZWinBuild"
version = "2.5"
publisher = "ZWinBuild Vendor"

[[files]]
source = "$2tree"
target = "<InstallDir>\\\\"

[[files]]
source = "$2glob$3*.log"
target = "<InstallDir>\\\\logs\\\\"

[[registry]]
root = "HKLM"
key = "Software\\\\ZWinBuild"
removal = 2
  [[registry.values]]
  name = "Path"
  type = "expand_sz"
  data = "<InstallDir>"
  [[registry.values]]
  name = "Runs"
  type = "dword"
  data = 7

[[languages]]
set = "english"

[[languages]]
set = "german"
start = true
  [languages.messages]
  8 = "Installation von %s"

[[languages]]
name = "Nederlands"
id = 0x0413
  [languages.messages]
  8 = "%s installeren"
T
}
full_project "$P/project.toml" "src/" "/"
same_bytes full "$P/project.toml" "$P/project.toml"
# Absolute Windows paths with backslashes in Wine's copy of the project.
WSRC=$(w "$P/src" | sed 's/\\/\\\\\\\\/g')
full_project "$P/absolute.toml" "$WSRC\\\\" "\\\\"
same_bytes absolute "$P/project.toml" "$P/absolute.toml"
same_bytes zlib "$P/project.toml" "$P/project.toml" --compressor zlib --level 9
same_bytes volumes "$P/project.toml" "$P/project.toml" --volume-size 100000
[ -f "$SCRATCH/volumes.win.003" ] || fail "the volume build wrote no volume 3: $(ls "$SCRATCH")"

# ---- Windows forms of the file calls ------------------------------------
# An existing output is replaced (MoveFileExW), and the file list shows it.
printf 'old\n' >"$SCRATCH/replace.exe"
in_dir "$P" wine_run 120 "$WINBUILDER" project.toml -o "$(w "$SCRATCH/replace.exe")" >/dev/null 2>&1
[ "$WINE_RC" = 0 ] || fail "replacing an existing output: exit code $WINE_RC"
cmp -s "$SCRATCH/replace.exe" "$SCRATCH/full.linux.exe" || fail "the existing output was not replaced by the build"
"$BUILDER" inspect "$SCRATCH/replace.exe" >"$SCRATCH/replace.txt"
# (targets are stored in the ANSI code page: "Grüße" as Windows-1252 bytes)
grep -aq "sub\\\\Gr$(printf '\xfc\xdf')e.txt" "$SCRATCH/replace.txt" || fail "the file beyond ASCII is not in the package"
grep -q 'skip.txt' "$SCRATCH/replace.txt" && fail "the wildcard *.log took skip.txt"
ls "$SCRATCH" | grep -q partial && fail "a partial file stayed: $(ls "$SCRATCH")"
echo "ok: an existing output replaced; wildcard and names beyond ASCII as on Linux"

# A missing source: exit code 1, the project line named, no output.
sed 's|source = "src/tree"|source = "src/missing"|' "$P/project.toml" >"$P/missing.toml"
in_dir "$P" wine_run 120 "$WINBUILDER" missing.toml -o "$(w "$SCRATCH/missing.exe")" >"$SCRATCH/missing.out" 2>&1
expect_eq "$WINE_RC" 1 "a missing source is a build error"
grep -q 'missing.toml:[0-9]*:[0-9]*: .*src/missing' "$SCRATCH/missing.out" || fail "the error does not name the line: $(cat "$SCRATCH/missing.out")"
[ ! -e "$SCRATCH/missing.exe" ] || fail "a failed build left an output"

# Built into the folder it packs: the wildcard does not take in the build's own output.
cp "$SCRATCH/full.linux.exe" "$P/src/glob/out.log"
in_dir "$P" wine_run 120 "$WINBUILDER" project.toml -o "$(w "$P/src/glob/out.log")" >/dev/null 2>&1
[ "$WINE_RC" = 0 ] || fail "a build over its own earlier output: exit code $WINE_RC"
"$BUILDER" inspect "$P/src/glob/out.log" >"$SCRATCH/self.txt"
grep -q 'out.log' "$SCRATCH/self.txt" && fail "the earlier output was packed as a source"
echo "ok: a missing source refused with no output; the build's own output never packed"

# inspect: the same report as on Linux (line ends aside), and a file that is
# not a setup is said to be none in the builder's words (no window).
cp "$SCRATCH/hello.linux.exe" "$SCRATCH/h.exe"
in_dir "$SCRATCH" wine_run 60 "$WINBUILDER" inspect h.exe >"$SCRATCH/inspect.win" 2>&1
[ "$WINE_RC" = 0 ] || fail "inspect under Wine: exit code $WINE_RC"
(cd "$SCRATCH" && "$BUILDER" inspect h.exe) >"$SCRATCH/inspect.linux"
diff <(tr -d '\r' <"$SCRATCH/inspect.win") "$SCRATCH/inspect.linux" || fail "inspect reports differ"
printf 'hello\n' >"$SCRATCH/text.txt"
in_dir "$SCRATCH" wine_run 60 "$WINBUILDER" inspect text.txt >"$SCRATCH/inspect.text" 2>&1
expect_eq "$WINE_RC" 1 "inspect of a text file: exit code"
grep -q 'text.txt: not a setup made by zelvan-build' "$SCRATCH/inspect.text" || fail "inspect of a text file: $(cat "$SCRATCH/inspect.text")"
echo "ok: inspect reports as on Linux"

# ---- the Windows zip of scripts/package.sh ----------------------------------
# Unpacked anywhere, its zelvan-build.exe finds the runtime and the
# uninstaller in ..\share\zelvan beside itself (no ZELVAN_RUNTIME).
ZELVAN_PACKAGE_NO_BUILD=1 bash "$ZELVAN_ROOT/scripts/package.sh" "$SCRATCH/pkg" >"$SCRATCH/pkg.txt"
winzip=$(sed -n 3p "$SCRATCH/pkg.txt")
case "$winzip" in *-windows-x86.zip) ;; *) fail "package.sh made no Windows zip: $(cat "$SCRATCH/pkg.txt")" ;; esac
unzip -q "$winzip" -d "$SCRATCH/winzip"
zipped=$(ls -d "$SCRATCH"/winzip/zelvan-build-*)
[ -f "$zipped/bin/zelvan-build.exe" ] || fail "the Windows zip has no bin/zelvan-build.exe"
[ ! -e "$zipped/bin/zelvan-build" ] || fail "the Windows zip carries the Linux builder"
unset ZELVAN_RUNTIME
in_dir "$SCRATCH/hello" wine_run 120 "$zipped/bin/zelvan-build.exe" project.toml -o "$(w "$SCRATCH/zipped.exe")" \
  >"$SCRATCH/zipped.out" 2>&1
[ "$WINE_RC" = 0 ] || fail "the zip's zelvan-build.exe: exit code $WINE_RC: $(cat "$SCRATCH/zipped.out")"
cmp "$SCRATCH/zipped.exe" "$SCRATCH/hello.linux.exe" || fail "the zip's zelvan-build.exe builds other bytes"
echo "ok: the Windows zip's builder finds its runtime and builds the same bytes"
