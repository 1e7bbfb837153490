#!/usr/bin/env bash
# Launcher packages ([launcher] inner = FILE, docs/launcher.md): the
# launcher unpacks the inner installer into its own private folder, starts
# it with the quoted command and " /silent" " /revert" as it was started
# itself, waits, passes the inner installer's result on as its own exit code
# and leaves no folder behind:
#  - an inner setup built by zelvan-build that installs a file: installed,
#    exit code 1 (0 with /revert), no private folder left;
#  - an inner setup that fails (an abort action): the launcher fails too,
#    0 (1 with /revert), no folder left;
#  - the same inner setup as a raw [[files]] entry with its own command;
#  - a fixture inner program that records its command line and folder: the
#    exact command line, the launcher's folder as the working folder, and
#    the launcher's result from its exit code 0 (success only with /revert).
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
C="$WINEPREFIX/drive_c"
RECORD="$ZELVAN_BUILD/win/tools/record_start.exe"

mkdir -p "$SCRATCH/src" "$SCRATCH/run"
printf 'inner payload\n' > "$SCRATCH/src/payload.txt"
# inner NAME [EXTRA-TOML]: a small setup that installs payload.txt.
inner() {
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Inner $1"
install_dir = "C:\\\\Inner $1"
[[files]]
source = "src/payload.txt"
target = "<InstallDir>\\\\payload.txt"
${2:-}
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null
}
# launcher NAME INNER-FILE: a launcher package that carries INNER-FILE.
launcher() {
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Launcher $1"
[launcher]
inner = "$2"
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/run/$1.exe" >/dev/null
}
# The private folders left in the user's temporary folder.
leftovers() { find "$C/users" -type d -name 'qzt*' 2>/dev/null | sort; }

inner good
inner bad '[[action]]
type = "abort"
phase = 11'
cp "$RECORD" "$SCRATCH/record.exe"
launcher good good.exe
launcher bad bad.exe
launcher record record.exe

# ---- an inner setup that installs ---------------------------------------
wine_run 120 "$SCRATCH/run/good.exe" /SILENT
expect_eq "$WINE_RC" 1 "a good inner setup: the launcher succeeds (1)"
grep -qx 'inner payload' "$C/Inner good/payload.txt" || fail "the inner setup did not install its file"
expect_eq "$(leftovers)" "" "a good inner setup: no private folder left"
rm -rf "$C/Inner good"
wine_run 120 "$SCRATCH/run/good.exe" /silent /revert
expect_eq "$WINE_RC" 0 "a good inner setup with /revert: 0"
[ -f "$C/Inner good/payload.txt" ] || fail "the inner setup did not install its file (/revert)"
expect_eq "$(leftovers)" "" "a good inner setup with /revert: no private folder left"

# ---- an inner setup that fails ------------------------------------------
wine_run 120 "$SCRATCH/run/bad.exe" /SILENT
expect_eq "$WINE_RC" 0 "a failing inner setup: the launcher fails (0)"
[ -e "$C/Inner bad/payload.txt" ] && fail "the failing inner setup left its file"
expect_eq "$(leftovers)" "" "a failing inner setup: no private folder left"
wine_run 120 "$SCRATCH/run/bad.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 1 "a failing inner setup with /revert: 1"
expect_eq "$(leftovers)" "" "a failing inner setup with /revert: no private folder left"

# ---- an inner setup carried as raw bytes, started by its own command -----
cat > "$SCRATCH/raw.toml" <<'T'
[product]
name = "Launcher raw"
[launcher]
command = "<ResourceDir>\\installer\\good.exe"
[[files]]
source = "good.exe"
target = "<ResourceDir>\\installer\\good.exe"
storage = "raw"
T
"$BUILDER" "$SCRATCH/raw.toml" -o "$SCRATCH/run/raw.exe" >/dev/null
rm -rf "$C/Inner good"
wine_run 120 "$SCRATCH/run/raw.exe" /SILENT
expect_eq "$WINE_RC" 1 "a raw inner setup: checked by the CRC of its bytes and started"
[ -f "$C/Inner good/payload.txt" ] || fail "the raw inner setup did not install its file"
expect_eq "$(leftovers)" "" "a raw inner setup: no private folder left"

# ---- the exact command line ---------------------------------------------
# record.exe writes started.txt beside itself, in the launcher's
# "\installer" folder: that file (not the launcher's) keeps the folder.
RUN_W=$(wine_path "$SCRATCH/run")
# switches  expected-tail  expected-exit (record.exe ends with 0)
while read -r switches tail rc; do
  rm -rf "$SCRATCH/seen"
  for d in $(leftovers); do rm -rf "$d"; done
  # shellcheck disable=SC2086
  wine_run 120 "$SCRATCH/run/record.exe" ${switches//,/ }
  expect_eq "$WINE_RC" "$rc" "record [$switches]: the launcher's exit code"
  started=$(find "$C/users" -path '*qzt*/installer/started.txt' | head -1)
  [ -n "$started" ] || fail "record [$switches]: the inner program did not run"
  folder=$(dirname "$(dirname "$started")")
  exe_w="$(wine_path "$folder")\\installer\\record.exe"
  want="cmd=\"$exe_w\"${tail//_/ }"
  got=$(tr -d '\r' < "$started" | sed -n 1p)
  expect_eq "$got" "$want" "record [$switches]: the command line"
  expect_eq "$(tr -d '\r' < "$started" | sed -n 2p)" "cwd=$RUN_W" "record [$switches]: the working folder"
  [ "$(ls -A "$folder/installer")" = started.txt ] || fail "record [$switches]: the inner program was left: $(ls -A "$folder/installer")"
done <<'CASES'
/SILENT _/silent 0
/silent,/revert _/silent_/revert 0
/SILENT,/REVERTX _/silent_/revert 0
CASES
echo "ok: launcher"
