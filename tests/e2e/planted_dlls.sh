#!/usr/bin/env bash
# No planted DLL is loaded by the setup, the uninstaller or the
# uninstaller's clean-up helper (a copy of the uninstaller).
#
# 1. Their import tables (read from the built binaries, so a new import is
#    covered at once) name only known system DLLs: the loader takes those
#    from the system folder whatever the search path (docs/security.md,
#    "DLLs").
# 2. RestrictDllSearch takes the program's folder out of the search for
#    DLLs loaded by name (a fixture loads a DLL beside itself before and
#    after the call).
# 3. End to end: a marker DLL (tests/win/dlls/planted_marker.c, it writes
#    "<its path>.loaded" when a process loads it) is copied under the name
#    of every DLL these programs could pick up by name, each non-known
#    import and each DLL the code loads at run time (read from the
#    sources), into every folder they run from: the download folder (the
#    setup), the temporary folder (the rollback's uninstaller in earlier
#    versions, the clean-up helper) and the installation folder (the
#    installed uninstaller). WINEDLLOVERRIDES=NAME=n,b makes Wine search the
#    program's folder first, as Windows does. A rolled-back silent install,
#    a silent install and a silent uninstall run; no marker may appear.
#    Windows takes the dependencies of a known DLL from the system too; Wine
#    does not (its user32 imports version.dll, its comdlg32 comctl32.dll,
#    and finds them in the program's folder under n,b), so the names that
#    Wine's own copies of the known DLLs import are left out of step 3:
#    planted, they are loaded by Wine whatever the program does. Step 1
#    covers them for our binaries.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
SETUP_EXE=${PLANTED_SETUP:-$RUNTIME}
UNINSTALL_EXE=${PLANTED_UNINSTALLER:-$ZELVAN_BUILD/win/zelvan-uninstall.exe}
TOOLS="$ZELVAN_BUILD/win/tools"
MARKER="$TOOLS/planted_marker.dll"

# The known system DLLs: on the KnownDLLs list of every Windows from XP on,
# or (msvcrt) the C runtime the startup code needs before any of our code
# runs, known from Vista on and a dependency of the known DLLs on XP.
known="advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll"
is_known() { grep -qxF "$1" <(tr ' ' '\n' <<<"$known"); }

# 1. Static imports.
static=""
for exe in "$SETUP_EXE" "$UNINSTALL_EXE"; do
  dlls=$(i686-w64-mingw32-objdump -p "$exe" | awk '/^\tDLL Name: / { print tolower($3) }' | sort -u)
  grep -qx kernel32.dll <<<"$dlls" || fail "kernel32.dll not among the imports read from $exe: $dlls"
  for d in $dlls; do is_known "$d" || fail "$(basename "$exe") imports $d statically, which is not a known DLL"; done
  static="$static $dlls"
done
echo "ok: the setup and the uninstaller import only known DLLs statically"

# 2. The search restriction.
probe="$SCRATCH/probe"
mkdir -p "$probe"
cp "$TOOLS/dll_search_rt.exe" "$probe/"
cp "$MARKER" "$probe/zprobe1.dll"
cp "$MARKER" "$probe/zprobe2.dll"
mkdir -p "$probe/lib"
cp "$TOOLS/sibling_user.dll" "$TOOLS/sibling_lib.dll" "$probe/lib/"
cd "$probe"
wine_run 60 ./dll_search_rt.exe zprobe1.dll zprobe2.dll "$(wine_path "$probe/lib/sibling_user.dll")"
cd - >/dev/null
expect_eq "$WINE_RC" 0 "the search fixture ran"
expect_eq "$(tr -d '\r' <"$probe/dll_search.txt" | paste -sd' ')" "before=1 mode=2 after=0 plain=0 beside=1" \
  "a DLL beside the program is found by name before RestrictDllSearch, not after (SetDefaultDllDirectories); an installed server's own library is found beside it (LoadLibraryBeside)"

# 3. Planted copies.
runtime_loads=$(grep -rhoE '(LoadSystemLibrary|LoadLibraryA)\("[A-Za-z0-9_]+\.(dll|DLL)"\)' \
  "$ZELVAN_ROOT/runtime" "$ZELVAN_ROOT/uninstaller" | sed -E 's/.*\("([^"]+)"\)/\1/' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$runtime_loads" ] || fail "no run-time loads read from the sources"
# The names Wine's own copies of the known DLLs import, transitively.
wine_dlls=""
for d in /usr/lib/*/wine/i386-windows /usr/lib/wine/i386-windows; do [ -f "$d/user32.dll" ] && wine_dlls=$d && break; done
[ -n "$wine_dlls" ] || fail "Wine's DLL folder not found"
wine_deps="" queue="$known"
while [ -n "$queue" ]; do
  set -- $queue; d=$1; shift; queue="$*"
  grep -qxF "$d" <<<"$wine_deps" && continue
  wine_deps=$(printf '%s\n%s' "$wine_deps" "$d")
  [ -f "$wine_dlls/$d" ] || continue
  queue="$queue $(i686-w64-mingw32-objdump -p "$wine_dlls/$d" | awk '/^\tDLL Name: / { print tolower($3) }' | tr '\n' ' ')"
done
names=""
for d in $(printf '%s\n' $static $runtime_loads version.dll comctl32.dll | sort -u); do
  is_known "$d" && continue
  if grep -qxF "$d" <<<"$wine_deps"; then echo "not planted: $d (Wine's own known DLLs import it)"; continue; fi
  names="$names $d"
done
[ -n "$names" ] || fail "no DLL to plant"
echo "planted as:$names"
overrides=$(tr ' ' '\n' <<<"$names" | sed '/^$/d; s/\.dll$//' | paste -sd, -)
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$overrides=n,b"

download="$SCRATCH/download"
temp=$(ls -d "$WINEPREFIX"/drive_c/users/*/Temp 2>/dev/null | head -1)
[ -d "$temp" ] || temp=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp | head -1)
[ -d "$temp" ] || fail "no temporary folder in the prefix"
install="$WINEPREFIX/drive_c/Program Files/ZPlanted"
mkdir -p "$download" "$install"
plant() {
  local dir name
  for dir in "$download" "$temp" "$install"; do
    for name in $names; do cp "$MARKER" "$dir/$name"; done
  done
}
no_markers() {  # what ran
  local found m
  found=$(find "$download" "$temp" "$install" -name '*.loaded' 2>/dev/null)
  [ -z "$found" ] || fail "$1 loaded planted DLLs: $(for m in $found; do
    echo "$(basename "$m" .loaded) in ${m%/*} by $(tr -d '\r' <"$m" | sort -u | tr '\n' ' ')"; done)"
  echo "ok: $1 loaded no planted DLL"
}

mkdir -p "$SCRATCH/src"
for n in 1 2 3; do head -c $((40000 + n * 9001)) /dev/urandom >"$SCRATCH/src/f$n.bin"; done
cat >"$SCRATCH/p.toml" <<'T'
[product]
name = "ZPlanted"
install_dir = "C:\\Program Files\\ZPlanted"
[setup]
silent = true
[[files]]
source = "src/f1.bin"
target = "<InstallDir>\\f1.bin"
storage = "stored"
[[files]]
source = "src/f2.bin"
target = "<InstallDir>\\f2.bin"
storage = "stored"
[[files]]
source = "src/f3.bin"
target = "<InstallDir>\\f3.bin"
storage = "stored"
T
ZELVAN_RUNTIME="$SETUP_EXE" ZELVAN_UNINSTALLER="$UNINSTALL_EXE" \
  "$BUILDER" "$SCRATCH/p.toml" -o "$download/setup.exe" --volume-size 60000 >/dev/null
last=$(ls "$download" | grep '^setup\.[0-9][0-9][0-9]$' | sort | tail -1)
[ -n "$last" ] || fail "expected the package over several volumes"
plant

# 1. A rolled-back install: the last volume is missing, the rollback runs
# the uninstaller with the log (its clean-up helper too).
mv "$download/$last" "$SCRATCH/$last.away"
wine_run 120 "$download/setup.exe" /SILENT
rc=$WINE_RC
sleep 1
no_markers "the rolled-back setup"
expect_eq "$rc" 0 "the setup without its last volume fails"
[ ! -e "$install/f1.bin" ] || fail "the failed install was not rolled back (f1.bin stayed)"
echo "ok: the failed install was rolled back"

# 2. The install, then 3. the silent uninstall of the installed uninstaller.
mv "$SCRATCH/$last.away" "$download/$last"
wine_run 120 "$download/setup.exe" /SILENT
rc=$WINE_RC
no_markers "the install"
expect_eq "$rc" 1 "the silent setup installs"
[ -f "$install/Uninstall.exe" ] || fail "no Uninstall.exe installed"
plant  # the installation folder again, beside the installed uninstaller
wine_run 120 "$install/Uninstall.exe" /SILENT
rc=$WINE_RC
for _ in $(seq 50); do [ -e "$install/Uninstall.exe" ] || break; sleep 0.2; done
no_markers "the uninstaller and its clean-up helper"
expect_eq "$rc" 1 "the silent uninstall runs"
[ ! -e "$install/Uninstall.exe" ] || fail "the clean-up helper did not remove Uninstall.exe"
[ ! -e "$install/f1.bin" ] || fail "the uninstall left f1.bin"
echo "ok: the installed uninstaller and its clean-up helper ran"
