#!/usr/bin/env bash
# Target paths the setup refuses although the package holds them: each
# package is built with a harmless target of the same length, which is then
# replaced in the file stream (as a package made by hand would carry it).
# The silent setup must write nothing outside the installation, end with the
# failure code (0) and roll back the file it installed before; files made
# before the setup (one at the place a climbing path points to) stay as they
# were. A last package shows that a target that is fine still installs.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start

mkdir -p "$SCRATCH/src"
printf 'first\n' > "$SCRATCH/src/first.txt"
printf 'evil\n' > "$SCRATCH/src/evil.txt"
C="$WINEPREFIX/drive_c"
APP="$C/Program Files/ZRefused"
printf 'made before\n' > "$C/windows/zkeep.txt"
printf 'made before\n' > "$C/zkeep.txt"

# Builds a setup whose second entry's target is `evil` (its bytes put over
# the permuted bytes of "<InstallDir>\aaa..." of the same length).
hand_made() {  # name evil
  local stand_in
  # "a" repeated, every 100th a backslash (no name over 255 characters)
  stand_in="<InstallDir>\\$(printf 'a%.0s' $(seq 1 $((${#2} - 13))) | sed 's/\(.\{99\}\)a/\1\\/g; s/\\$/a/')"
  [ ${#stand_in} -eq ${#2} ] || fail "the stand-in for $2 has another length"
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Zelvan Refused"
install_dir = "<ProgramFiles>\\\\ZRefused"
[options]
no_uninstaller = true
[[files]]
source = "src/first.txt"
target = "<InstallDir>\\\\first.txt"
[[files]]
source = "src/evil.txt"
target = '$stand_in'
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null
  python3 - "$SCRATCH/$1.exe" "$stand_in" "$2" <<'P'
import sys
bits = [5, 2, 7, 0, 3, 6, 1, 4]  # stored bit i is bit bits[i] of the original
def permute(text):
    out = bytearray()
    for b in text.encode('latin-1'):
        out.append(sum(1 << i for i in range(8) if b & (1 << bits[i])))
    return bytes(out)
path, old, new = sys.argv[1], permute(sys.argv[2]), permute(sys.argv[3])
assert len(old) == len(new)
data = open(path, 'rb').read()
assert data.count(old) == 1, "the stand-in target is not in the package once"
open(path, 'wb').write(data.replace(old, new))
P
}

long_name=$(printf 'n%.0s' $(seq 1 300))
cases=(
  'climb|<InstallDir>\..\..\windows\zkeep.txt'
  'climb with slashes|<InstallDir>/../../zkeep.txt'
  'climb from a subfolder|<InstallDir>\sub\..\..\..\windows\zkeep.txt'
  'absolute|C:\windows\zkeep.txt'
  'stream|<InstallDir>\first.txt:evil'
  'device|<InstallDir>\CON'
  'device with extension|<InstallDir>\nul.txt'
  'network path|\\localhost\c$\zkeep.txt'
  'device path|\\?\C:\windows\zkeep.txt'
  'relative|zrelative-file.txt'
  'unknown placeholder|<ProgramFilez>\zkeep.txt'
  'unknown placeholder inside|<InstallDir>\<Nothing>\zkeep.txt'
  "over-long name|<InstallDir>\\$long_name"
)
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r what evil <<<"$c"
  i=$((i + 1))
  hand_made "case$i" "$evil"
  snapshot "$SCRATCH/before.snap"
  md5_before=$(md5sum < "$C/windows/zkeep.txt")
  wine_run 60 "$SCRATCH/case$i.exe" /SILENT
  expect_eq "$WINE_RC" 0 "$what: the setup fails"
  expect_unchanged "$SCRATCH/before.snap" "$what"
  expect_eq "$(md5sum < "$C/windows/zkeep.txt")" "$md5_before" "$what: the Windows folder's file stays"
  [ ! -e "$C/windows/CON" ] && [ ! -e "$C/windows/system32/zrelative-file.txt" ] && [ ! -e "$C/zrelative-file.txt" ] && [ ! -e "$SCRATCH/zrelative-file.txt" ] ||
    fail "$what: a file was written outside the installation"
done

# A built package whose target climbs only once a variable is expanded: the
# builder cannot see it, the setup refuses it.
cat > "$SCRATCH/variable.toml" <<'T'
[product]
name = "Zelvan Refused"
install_dir = "<ProgramFiles>\\ZRefused"
[options]
no_uninstaller = true
[[variable]]
name = "<Sub>"
value = "..\\..\\windows"
[[files]]
source = "src/first.txt"
target = "<InstallDir>\\first.txt"
[[files]]
source = "src/evil.txt"
target = "<InstallDir>\\<Sub>\\zkeep.txt"
T
"$BUILDER" "$SCRATCH/variable.toml" -o "$SCRATCH/variable.exe" >/dev/null
snapshot "$SCRATCH/before.snap"
wine_run 60 "$SCRATCH/variable.exe" /SILENT
expect_eq "$WINE_RC" 0 "climb through a variable: the setup fails"
expect_unchanged "$SCRATCH/before.snap" "climb through a variable"
expect_eq "$(cat "$C/windows/zkeep.txt")" "made before" "climb through a variable: the Windows folder's file stays"

# The same way, a target that is fine installs (the patching itself is sound).
hand_made good '<InstallDir>\sub\..\good.txt'
wine_run 60 "$SCRATCH/good.exe" /SILENT
expect_eq "$WINE_RC" 1 "a fine hand-made target: the setup succeeds"
expect_eq "$(cat "$APP/good.txt")" "evil" "a fine hand-made target: installed in its normal form"
expect_eq "$(cat "$APP/first.txt")" "first" "a fine hand-made target: the first file too"
