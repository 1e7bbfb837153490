#!/usr/bin/env bash
# Shared files are counted under SharedDLLs in HKEY_LOCAL_MACHINE: a new
# count starts at 1, an existing one is raised by 1, also when the existing
# file is kept. When the key is missing nothing is counted and the key is
# not created.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
dest="$WINEPREFIX/drive_c/Shared"
mkdir -p "$SCRATCH/src" "$dest"
for n in new counted kept; do printf 'new %s\n' "$n" > "$SCRATCH/src/$n.dll"; done
printf 'plain\n' > "$SCRATCH/src/plain.dll"
printf 'existing kept\n' > "$dest/kept.dll"

{
  printf '[product]\nname = "Shared Test"\ninstall_dir = "C:\\\\Shared"\n[setup]\nsilent = true\n'
  for n in new counted; do
    printf '[[files]]\nsource = "src/%s.dll"\ntarget = "<InstallDir>\\\\%s.dll"\nattributes = ["shared"]\n' "$n" "$n"
  done
  printf '[[files]]\nsource = "src/kept.dll"\ntarget = "<InstallDir>\\\\kept.dll"\nattributes = ["shared"]\noverwrite = 2\n'
  printf '[[files]]\nsource = "src/plain.dll"\ntarget = "<InstallDir>\\\\plain.dll"\n'
} > "$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null

# Without the key: installed, nothing counted, no key made.
wine_run 60 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 1 "setup without the SharedDLLs key succeeds"
cmp -s "$dest/new.dll" "$SCRATCH/src/new.dll" || fail "new.dll not installed"
if "$WINE" reg query "$KEY" >/dev/null 2>&1 </dev/null; then fail "the SharedDLLs key was created"; fi
echo "ok: no SharedDLLs key: nothing counted, no key created"

# With the key, and counted.dll already at 3.
wine_reg_set "$KEY" 'C:\Shared\counted.dll' REG_DWORD 3
wine_run 60 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 1 "setup with the key succeeds"
expect_eq "$(wine_reg_get "$KEY" 'C:\Shared\new.dll')" 0x1 "a new shared file counts 1"
expect_eq "$(wine_reg_get "$KEY" 'C:\Shared\counted.dll')" 0x4 "an existing count is raised by one"
expect_eq "$(wine_reg_get "$KEY" 'C:\Shared\kept.dll')" 0x1 "a kept shared file is counted too"
grep -q 'existing kept' "$dest/kept.dll" || fail "kept.dll was replaced"
expect_eq "$(wine_reg_get "$KEY" 'C:\Shared\plain.dll')" "" "a file that is not shared is not counted"
# Each run counts again.
wine_run 60 "$SCRATCH/setup.exe"
expect_eq "$(wine_reg_get "$KEY" 'C:\Shared\kept.dll')" 0x2 "the second run raises the kept file's count"
expect_eq "$(wine_reg_get "$KEY" 'C:\Shared\counted.dll')" 0x5 "the second run raises the count again"
exit 0
