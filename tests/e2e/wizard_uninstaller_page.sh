#!/usr/bin/env bash
# The uninstaller's page reaches the uninstall log: a package whose page list
# ends with a type-14 record (never shown by the wizard) is installed through
# its wizard on a display of its own, and the installed uninstaller's log
# carries the page block: that record's template byte for byte in size, and
# the images of its two image controls (a static bitmap, and a bitmap button
# whose id a substitution pair replaces), not the one of its text control.
# A silent installation of the same package reads no pages: no block.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
KEY=(--class ZIDialogTemplate --title "Zelvan Wizard - Key")
DONE=(--class ZIDialogTemplate --title "Zelvan Wizard - Done")

mkdir -p "$SCRATCH/pages" "$SCRATCH/pics"
python3 "$ZELVAN_ROOT/tests/lib/bmp_fixtures.py" "$SCRATCH/pics"
cat >"$SCRATCH/uninst.json" <<'J'
{"caption": "Zelvan Wizard - Remove", "controls": [
  {"kind": 1, "subtype": 4, "id": 300, "x": 10, "y": 10, "width": 160, "height": 60, "image": 101},
  {"kind": 2, "id": 301, "x": 10, "y": 80, "width": 100, "height": 50, "style": 1342242944, "image": 55},
  {"kind": 1, "id": 302, "x": 10, "y": 140, "width": 200, "height": 16, "text": "Remove it?", "image": 303},
  {"kind": 2, "id": 2, "x": 320, "y": 190, "width": 75, "height": 23, "style": 1342242816, "text": "Cancel"}]}
J
EXTRA='
[[resources.bitmap]]
id = 101
file = "pics/logo.bmp"

[[resources.bitmap]]
id = 202
file = "pics/solid.bmp"

[[resources.bitmap]]
id = 303
file = "pics/quads.bmp"
'
WIZARD_PLUGIN="
substitutions = [[55, 202]]" wizard_project "$SCRATCH" "key:20 progress:13 done:21 uninst:14" "$EXTRA"
python3 "$ZELVAN_ROOT/tests/lib/page_template.py" "$SCRATCH/pages/uninst.bin" "$SCRATCH/uninst.json"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
size=$(stat -c %s "$SCRATCH/pages/uninst.bin")

wine_fresh_prefix "$TEST_NAME"
wiz_start "$SCRATCH/setup.exe"
wiz_wait "${KEY[@]}" --control 100 >/dev/null || fail "the first page did not appear"
wiz_focus "${KEY[@]}" --control 100
wiz_type "K-14"
wiz_leave "${KEY[@]}" --control 1
wiz_wait "${DONE[@]}" --control 1 >/dev/null || { wiz_screenshot stuck; fail "the last page did not appear"; }
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the wizard ends with success after the page before the type-14 record"
log="$WINEPREFIX/drive_c/Zelvan Wizard/Uninstall.exe"
[ -f "$log" ] || fail "no uninstaller installed"
"$BUILDER" inspect "$log" >"$SCRATCH/log.txt"
block=$(grep "page block" "$SCRATCH/log.txt") || { cat "$SCRATCH/log.txt"; fail "inspect shows no page block line"; }
echo "$block"
grep -q "template $size bytes, 2 images" <<<"$block" || fail "the page block is not the type-14 template with 2 images"

wine_fresh_prefix "${TEST_NAME}_silent"
wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent installation"
"$BUILDER" inspect "$WINEPREFIX/drive_c/Zelvan Wizard/Uninstall.exe" | grep -q "page block      none" ||
  fail "a silent installation carries a page block"
echo "ok: the silent installation's log has no page block"
