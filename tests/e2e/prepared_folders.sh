#!/usr/bin/env bash
# The file phase remembers the last folder it created and probed, so that a
# run of targets in one folder is prepared once. Targets that alternate
# between folders all land; a folder that cannot be created after a
# prepared one (a file stands where it should be) still stops the setup,
# which rolls back and leaves the prefix as before.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
DRIVE_C="$WINEPREFIX/drive_c"

src="$SCRATCH/src"
mkdir -p "$src"
for n in a1 b1 a2 b2 a3; do printf '%s\n' "$n" > "$src/$n.txt"; done
printf 'I am a file\n' > "$src/blocker"

# One entry per file, in this order: A, B, A, B, A.
{
  printf '[product]\nname = "Prepared Folders"\ninstall_dir = "C:\\\\Prepared"\n'
  printf '[options]\nno_uninstaller = true\n'
  for n in a1 b1 a2 b2 a3; do
    printf '[[files]]\nsource = "src/%s.txt"\ntarget = "<InstallDir>\\\\%s\\\\%s.txt"\n' "$n" "${n:0:1}" "$n"
  done
} > "$SCRATCH/ok.toml"
"$BUILDER" "$SCRATCH/ok.toml" -o "$SCRATCH/ok.exe" >/dev/null
wine_run 60 "$SCRATCH/ok.exe" /SILENT
expect_eq "$WINE_RC" 1 "alternating folders: the setup succeeds"
for n in a1 b1 a2 b2 a3; do
  cmp "$src/$n.txt" "$DRIVE_C/Prepared/${n:0:1}/$n.txt" || fail "alternating folders: $n.txt is missing or differs"
done
echo "ok: alternating folders: every file in its folder"
rm -rf "$DRIVE_C/Prepared"

# A file named "blocker" is installed, then a target inside "blocker\" (the
# folder's name comes from a variable: written out, the builder refuses the
# pair).
snapshot "$SCRATCH/before.snap"
cat > "$SCRATCH/bad.toml" <<'T'
[product]
name = "Prepared Folders Bad"
install_dir = "C:\\Prepared"

[[variable]]
name = "<Blocker>"
value = "blocker"

[[files]]
source = "src/a1.txt"
target = "<InstallDir>\\a1.txt"

[[files]]
source = "src/blocker"
target = "<InstallDir>\\blocker"

[[files]]
source = "src/a2.txt"
target = "<InstallDir>\\<Blocker>\\a2.txt"
T
"$BUILDER" "$SCRATCH/bad.toml" -o "$SCRATCH/bad.exe" >/dev/null
wine_run 60 "$SCRATCH/bad.exe" /SILENT
expect_eq "$WINE_RC" 0 "a folder that cannot be created after a prepared one fails the setup"
[ ! -e "$DRIVE_C/Prepared" ] || fail "the failed setup left C:\\Prepared behind: $(cd "$DRIVE_C/Prepared" && find . | tr '\n' ' ')"
expect_unchanged "$SCRATCH/before.snap" "failed setup"
