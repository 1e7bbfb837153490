#!/usr/bin/env bash
# A silent setup of a package with a component tree takes the default
# installation type, Typical: exactly the files of the components that
# belong to it (the fixed Core and Docs), not Samples, which belongs to no
# type; <IT_Type> reads 2 and the component variables keep their presets. The same package
# with <IT_Type> preset to Minimal installs Core alone; preset to Custom
# (no components page ran) it installs the typical files.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/components_project.sh"
components_project "$SCRATCH"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
shown=$("$BUILDER" inspect "$SCRATCH/setup.exe")
grep -q '^components: 2 top-level' <<<"$shown" || fail "inspect shows no tree"

wine_fresh_prefix "$TEST_NAME"
mkdir -p "$WINEPREFIX/drive_c/q"
components_drive "$WINEPREFIX/drive_c/q"
wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent installation"
expect_eq "$(components_installed "$WINEPREFIX/drive_c/q/Zelvan Tree")" "core.txt docs.txt " \
  "the typical installation's files"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Tree' Type)" "2" "<IT_Type> reads the default type"
expect_eq "$(wine_reg_get 'HKCU\Software\Zelvan Tree' Docs)" "1" "<II_Program_Docs> keeps its preset"

# Minimal through the installation-type variable.
sed -i 's|^name = "<IT_Type>"$|name = "<IT_Type>"\nkind = "number"\nvalue = 1|' "$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/minimal.exe" >/dev/null
wine_fresh_prefix "${TEST_NAME}_minimal"
mkdir -p "$WINEPREFIX/drive_c/q"
components_drive "$WINEPREFIX/drive_c/q"
wine_run 120 "$SCRATCH/minimal.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent minimal installation"
expect_eq "$(components_installed "$WINEPREFIX/drive_c/q/Zelvan Tree")" "core.txt " "the minimal installation's file"
# Custom through the variable: no components page ran, so Typical's files.
sed -i '/^name = "<IT_Type>"$/,/^value = / s|^value = 1$|value = 4|' "$SCRATCH/p.toml"
[ "$(grep -c '^value = 4$' "$SCRATCH/p.toml")" = 1 ] || fail "the preset of <IT_Type> was not changed alone"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/custom.exe" >/dev/null
wine_fresh_prefix "${TEST_NAME}_custom"
mkdir -p "$WINEPREFIX/drive_c/q"
components_drive "$WINEPREFIX/drive_c/q"
wine_run 120 "$SCRATCH/custom.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent custom installation"
expect_eq "$(components_installed "$WINEPREFIX/drive_c/q/Zelvan Tree")" "core.txt docs.txt " \
  "a silent Custom without a selection: the typical files"
echo "ok: silent setups install their installation type's components"
