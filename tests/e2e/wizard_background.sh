#!/usr/bin/env bash
# A setup with the background on, under Wine on a display of its own: the
# main window covers the screen with the builder's default gradient (#000080
# at the top, #000000 on the last row), the title and subtitle in white with
# black shadows, and the picture 10 pixels from the right edge with its
# black squares transparent; once from a compressed bitmap that start-up
# expands, once from a plain bitmap read from inside the setup. The wizard's
# first page is shown over it and is cancelled.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
KEY=(--class ZIDialogTemplate --title "Zelvan Wizard - Key")
TITLE="Zelvan Wizard Setup"
mkdir -p "$SCRATCH/pics"
python3 "$ZELVAN_ROOT/tests/lib/bmp_fixtures.py" "$SCRATCH/pics"

BACKGROUND='
[background]
enabled = true
black_transparent = true
title = "Zelvan Wizard"
subtitle = "Background of the setup"
picture_x = 854
picture_y = 10
'
build() {  # name storage
  mkdir -p "$SCRATCH/$1"
  cp "$SCRATCH/pics/logo.bmp" "$SCRATCH/$1/logo.bmp"
  WIZARD_PLUGIN="background = \"logo.bmp\"
background_storage = \"$2\"" wizard_project "$SCRATCH/$1" "key:20 progress:13 done:21" "$BACKGROUND"
  "$BUILDER" "$SCRATCH/$1/p.toml" -o "$SCRATCH/$1/setup.exe" >/dev/null
}
build compressed compressed
build plain plain
"$BUILDER" inspect "$SCRATCH/plain/setup.exe" | grep -q "background picture: plain bitmap" ||
  fail "the plain build does not store a plain bitmap"

check_screen() {  # name
  local shot="$SCRATCH/$1.png" out
  convert "$shot" ppm:- | python3 "$ZELVAN_ROOT/tests/lib/ppm_pixels.py" \
    0,0 1023,0 0,767 864,20 884,20 852,20 \
    "count:255,255,255:0,0,600,60" "count:0,0,0:0,0,600,60" >"$SCRATCH/$1.pixels"
  mapfile -t out <"$SCRATCH/$1.pixels"
  expect_eq "${out[0]}" "0,0,128" "$1: the top row has the top colour"
  expect_eq "${out[1]}" "0,0,128" "$1: across the whole width"
  expect_eq "${out[2]}" "0,0,0" "$1: the last row has the bottom colour"
  expect_eq "${out[3]}" "255,200,40" "$1: the picture 10 pixels from the right edge"
  # (852, 20) is the gradient of row 20, just left of the picture's frame.
  case "${out[5]}" in 0,0,1[0-9][0-9]) ;; *) fail "$1: the picture starts before x = 854 (${out[5]})" ;; esac
  expect_eq "${out[4]}" "${out[5]}" "$1: its black square shows the gradient of its row"
  [ "${out[6]}" -gt 100 ] || fail "$1: no title (${out[6]} white pixels)"
  [ "${out[7]}" -gt 20 ] || fail "$1: no shadow (${out[7]} black pixels)"
  echo "ok: $1: title ${out[6]} and shadow ${out[7]} pixels"
}

for name in compressed plain; do
  wine_fresh_prefix "${TEST_NAME}_$name"
  wiz_start "$SCRATCH/$name/setup.exe"
  wiz_wait "${KEY[@]}" --control 2 >/dev/null || { wiz_screenshot "$name-stuck"; fail "$name: no first page"; }
  sleep 1  # the page paints over the background
  wiz_screenshot "$name"
  check_screen "$name"
  wiz_click "${KEY[@]}" --control 2 >/dev/null
  wiz_box_answer "$TITLE" 6 20 >/dev/null || fail "$name: no question after Cancel"
  expect_eq "$(wiz_exit_code 60)" 0 "$name: cancelled"
done
echo "screenshot: $SCRATCH/compressed.png"
