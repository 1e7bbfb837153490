#!/usr/bin/env bash
# The prerequisite step of a silent setup (docs/prerequisites.md), posed as
# Windows XP. The project lists three components: the data access
# components 2.8 with a carried installer, Java 1.4 fetched by the carried
# downloader (a stand-in that copies a local file) and checked against the
# SHA-256 the package stores, and the .NET Framework 1.1 whose installer
# lies beside the setup. Every "installer" is a fixture that records its
# command line; the seeded registry values and framework folders decide
# what is present:
#  - nothing seeded: all three run, with their fixed command lines, and the
#    data access components ask for the restart at the end;
#  - all seeded at a sufficient version: nothing runs, no restart;
#  - only Java seeded: the carried installer runs, the download does not;
#  - a download whose SHA-256 differs: refused and deleted, never run, and
#    the silent setup fails without installing anything;
#  - a download that does not arrive: the silent answer goes on without it;
#  - a project whose condition is false for a record neither detects nor
#    offers it.
source "$(dirname "$0")/../lib/e2e.sh"
RECORD="$ZELVAN_BUILD/win/tools/record_start.exe"
DOWNLOADER="$ZELVAN_BUILD/win/tools/copy_downloader.exe"
DATA='HKLM\Software\Microsoft\DataAccess'
JAVA='HKLM\Software\JavaSoft\Java Runtime Environment'

mkdir -p "$SCRATCH/src"
printf 'the product\n' > "$SCRATCH/src/product.txt"
cp "$RECORD" "$SCRATCH/src/mdac_setup.exe"
cp "$DOWNLOADER" "$SCRATCH/src/fetch.exe"
cp "$RECORD" "$SCRATCH/java_setup.exe"   # what the "server" holds
cp "$RECORD" "$SCRATCH/dotnetfx.exe"      # beside the setups
good_sha=$(sha256sum "$SCRATCH/java_setup.exe" | cut -d' ' -f1)
bad_sha=$(printf 'something else' | sha256sum | cut -d' ' -f1)

# project NAME SHA [JAVA-CONDITION]
project() {
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Prereq $1"
install_dir = "C:\\\\Prereq $1"
[setup]
silent = true
[resources]
downloader = "src/fetch.exe"
[[files]]
source = "src/product.txt"
target = "<InstallDir>\\\\product.txt"
[[prerequisite]]
component = "mdac"
version = "2.8"
file = "src/mdac_setup.exe"
[[prerequisite]]
component = "java"
version = "1.4"
delivery = "download"
source = "C:\\\\server\\\\java_setup.exe"
title_suffix = " (runtime)"
sha256 = "$2"
${3:-}
[[prerequisite]]
component = "dotnet"
version = "1.1"
source = "<SetupDir>\\\\dotnetfx.exe"
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null || fail "build $1"
}
project good "$good_sha"
project bad "$bad_sha"
project never "$good_sha" 'condition = { compare = [["<IsUpdate>", "==", "1"]] }'

wine_fresh_prefix "$TEST_NAME"
C="$WINEPREFIX/drive_c"
wine_pose winxp
export RECORD_START_LOG='C:\rec\started.txt'
# run NAME: a fresh record folder, the setup with a run log.
run() {
  rm -rf "$C/rec" "$C/server" "$C/Prereq $1"; mkdir -p "$C/rec" "$C/server"
  [ "${2:-}" = no-server ] || cp "$SCRATCH/java_setup.exe" "$C/server/java_setup.exe"
  wine_run 180 "$SCRATCH/$1.exe" '/LOG=C:\rec\run.log'
  touch "$C/rec/started.txt"
  tr -d '\r' < "$C/rec/started.txt" > "$SCRATCH/started.txt"
  tr -d '\r' < "$C/rec/run.log" > "$SCRATCH/run.log" 2>/dev/null || : > "$SCRATCH/run.log"
}
has() { grep -qF -- "$1" "$2" || { echo "--- $2"; cat "$2"; fail "$3"; }; }
hasnt() { ! grep -qF -- "$1" "$2" || { echo "--- $2"; cat "$2"; fail "$3"; }; }
# The private folders left in the user's temporary folder.
leftovers() { find "$C/users" -type d -name 'qzt*' 2>/dev/null | sort; }

# ---- nothing installed: all run -------------------------------------------
run good
expect_eq "$WINE_RC" 1 "all missing: the silent setup succeeds"
grep -qx 'the product' "$C/Prereq good/product.txt" || fail "the product was not installed"
grep -q '^cmd="[^"]*\\qzt[^"\\]*\.EXE" /q:a /c:"dasetup.exe /q /n"$' "$SCRATCH/started.txt" ||
  { cat "$SCRATCH/started.txt"; fail "the carried installer's command line"; }
echo "ok: the carried installer ran as \"PATH\" /q:a /c:\"dasetup.exe /q /n\""
grep -q '^download="[^"]*\\qzt[^"\\]*\.EXE" /download /local "[^"]*\\qzt[^"\\]*\.exe" /url "C:\\server\\java_setup.exe" /program "Java  (runtime)"$' \
  "$SCRATCH/started.txt" || { cat "$SCRATCH/started.txt"; fail "the downloader's command line"; }
echo "ok: the downloader got /local, /url and /program"
local_file=$(sed -n 's/^download=.* \/local "\([^"]*\)".*/\1/p' "$SCRATCH/started.txt")
grep -qxF "cmd=\"$local_file\"" "$SCRATCH/started.txt" || { cat "$SCRATCH/started.txt"; fail "the download did not run"; }
echo "ok: the checked download ran as \"$local_file\" (no switches for Java)"
setup_dir=$(wine_path "$SCRATCH")
grep -qxF "cmd=\"$setup_dir\\dotnetfx.exe\"" "$SCRATCH/started.txt" ||
  { cat "$SCRATCH/started.txt"; fail "the installer beside the setup did not run"; }
echo "ok: the .NET installer named by source ran as \"<SetupDir>\\dotnetfx.exe\""
expect_eq "$(grep -c '^cmd=' "$SCRATCH/started.txt")" 3 "three installers ran"
has 'restart: the computer is restarted' "$SCRATCH/run.log" "the data access components ask for the restart at the end"
echo "ok: the restart at the end"
expect_eq "$(leftovers)" "" "no private folder left"

# ---- all present ------------------------------------------------------------
fw="$C/windows/Microsoft.NET/Framework/v1.1.4322"
mkdir -p "$fw"; printf 'x' > "$fw/system.dll"
wine_reg_set "$DATA" FullInstallVer REG_SZ 2.81.1117.0
wine_reg_set "$JAVA" CurrentVersion REG_SZ 1.4
wine_reg_set "$JAVA\\1.4" MicroVersion REG_SZ 2
run good
expect_eq "$WINE_RC" 1 "all present: the silent setup succeeds"
expect_eq "$(cat "$SCRATCH/started.txt")" "" "all present: nothing ran"
has '.NET Framework 1.1 - present' "$SCRATCH/run.log" "the framework folder v1.1.4322 counts"
has 'Microsoft Data Access Components2.8 - present' "$SCRATCH/run.log" "the data access components count as present"
has 'Java 1.4 - present' "$SCRATCH/run.log" "Java 1.4.2 counts as present"
hasnt 'restart: the computer is restarted' "$SCRATCH/run.log" "no restart without the data access installer"
grep -qx 'the product' "$C/Prereq good/product.txt" || fail "the product was not installed"

# ---- the data access components too old ------------------------------------
wine_reg_set "$DATA" FullInstallVer REG_SZ 2.71.9030.0
run good
expect_eq "$WINE_RC" 1 "old data access components: success"
expect_eq "$(grep -c '^cmd=' "$SCRATCH/started.txt")" 1 "only the carried installer ran"
hasnt 'download=' "$SCRATCH/started.txt" "Java present: no download"
has 'restart: the computer is restarted' "$SCRATCH/run.log" "the restart at the end"

# ---- a download whose SHA-256 differs --------------------------------------
wine_reg_set "$DATA" FullInstallVer REG_SZ 2.81.1117.0
wine_reg_set "$JAVA" CurrentVersion REG_SZ 1.3
wine_reg_set "$JAVA\\1.3" MicroVersion REG_SZ 1
run bad
expect_eq "$WINE_RC" 0 "a mismatching download: the silent setup fails"
has 'download=' "$SCRATCH/started.txt" "the downloader ran"
hasnt 'cmd=' "$SCRATCH/started.txt" "the mismatching download never ran"
has '- SHA-256 differs:' "$SCRATCH/run.log" "the mismatch is logged"
has 'download refused' "$SCRATCH/run.log" "the download is refused"
[ ! -e "$C/Prereq bad/product.txt" ] || fail "the product was installed after a refused download"
expect_eq "$(leftovers)" "" "the refused download is deleted with the private folder"
expect_eq "$(find "$C/users" -iname 'qzt*.exe' 2>/dev/null)" "" "no downloaded file left"

# ---- a download that does not arrive: silently skipped ---------------------
run good no-server
expect_eq "$WINE_RC" 1 "a download that does not arrive: the silent setup goes on"
has 'download=' "$SCRATCH/started.txt" "the downloader ran"
hasnt 'cmd=' "$SCRATCH/started.txt" "nothing else ran"
has 'Java 1.4 - not downloaded' "$SCRATCH/run.log" "the missing download is logged"
grep -qx 'the product' "$C/Prereq good/product.txt" || fail "the product was not installed"

# ---- a record whose condition is false -------------------------------------
run never
expect_eq "$WINE_RC" 1 "a record whose condition fails: success"
hasnt 'Java' "$SCRATCH/run.log" "the record whose condition fails is not detected"
hasnt 'download=' "$SCRATCH/started.txt" "nor downloaded"
echo "PASS"
