#!/usr/bin/env bash
# The slideshow during an interactive installation, under Wine on a display
# of its own: two slides named "<InstallDir>\slides\1.bmp" (a bitmap, among
# the first files installed) and "<InstallDir>\slides\2.BMP" (a JPEG marked
# convert = true, a bitmap only after phase 3). The file phase stops on a
# replace question (an existing file with overwrite mode "ask"): the
# screen then shows slide 1 (red) centred on the background; after the
# answer the installation ends and slide 2 (green) has replaced it in the
# same place. The progress page sits near the bottom; the files are
# installed, the installed bitmap slide stays (a product file) and the
# setup ends with success. SLIDESHOW_SHOT=FILE keeps the screenshot of
# slide 1 (scripts/media_screenshot.sh).
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
wiz_display
PY=/usr/bin/python3  # Debian's, with python3-pil
DONE=(--class ZIDialogTemplate --title "Zelvan Wizard - Done")
PROGRESS=(--class ZIDialogTemplate)  # with its status line, control 20
TITLE="Zelvan Wizard Setup"

mkdir -p "$SCRATCH/slides"
# Slides of 1000 x 600: centred on the 1024 x 768 screen at (12, 84).
"$PY" - "$SCRATCH/slides" <<'PY'
import sys
from PIL import Image
d = sys.argv[1]
Image.new("RGB", (1000, 600), (220, 30, 30)).save(d + "/1.bmp")
Image.new("RGB", (1000, 600), (30, 200, 60)).save(d + "/2.jpg", quality=95)
PY
head -c 20000000 /dev/zero | tr '\0' 'z' >"$SCRATCH/big.dat"
printf 'new\n' >"$SCRATCH/pause.txt"

EXTRA='
[options]
slideshow_progress_at_bottom = true

[background]
enabled = true
title = "Zelvan Wizard"

[[files]]
source = "slides/1.bmp"
target = "<InstallDir>\\slides\\1.bmp"

[[files]]
source = "slides/2.jpg"
target = "<InstallDir>\\slides\\2.jpg"
convert = true

[[files]]
source = "big.dat"
target = "<InstallDir>\\big.dat"

[[files]]
source = "pause.txt"
target = "<InstallDir>\\pause.txt"
overwrite = 1
'
WIZARD_PLUGIN='slideshow = ["<InstallDir>\\slides\\1.bmp", "<InstallDir>\\slides\\2.BMP"]' \
  wizard_project "$SCRATCH" "progress:13 done:21" "$EXTRA"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
"$BUILDER" inspect "$SCRATCH/setup.exe" >"$SCRATCH/inspect.txt"
grep -q "PackageKind = 4 (0x4) Slideshow" "$SCRATCH/inspect.txt" || fail "the setup carries no slideshow"

# What the screen shows where the slides lie: inside their left edge and
# their bottom-right corner, and just left of them.
pixels() {  # shot
  convert "$1" ppm:- | "$PY" "$ZELVAN_ROOT/tests/lib/ppm_pixels.py" 12,400 1011,683 11,400
}
near() {  # "r,g,b" "r,g,b": within 6 a channel
  "$PY" -c 'import sys; a=[int(v) for v in sys.argv[1].split(",")]; b=[int(v) for v in sys.argv[2].split(",")]; sys.exit(0 if all(abs(x-y)<=6 for x,y in zip(a,b)) else 1)' "$1" "$2"
}

wine_fresh_prefix "$TEST_NAME"
D="$WINEPREFIX/drive_c/Zelvan Wizard"
mkdir -p "$D"
printf 'old\n' >"$D/pause.txt"
wiz_start "$SCRATCH/setup.exe"
wiz_wait "${PROGRESS[@]}" --control 20 >/dev/null || { wiz_screenshot stuck; fail "no progress page"; }
# The progress page near the bottom (its bottom edge 40 pixels above the
# main window's): its status line lies in the screen's lower half (the
# page centred puts it near y = 300).
status=$(wiz_get screen "${PROGRESS[@]}" --control 20 | tr -d '\r')
bottom=${status##*,}
[ "$bottom" -gt 450 ] && [ "$bottom" -le 728 ] || fail "the progress page is not near the bottom (status line at $status)"
echo "ok: the progress page near the bottom (status line at $status)"

# ---- the question in the file phase: slide 1 ---------------------------------
wiz_wait --title "$TITLE" --class "#32770" >/dev/null || { wiz_screenshot stuck; fail "no replace question"; }
sleep 0.5  # the box paints
wiz_screenshot slide1
[ -n "${SLIDESHOW_SHOT:-}" ] && cp "$SCRATCH/slide1.png" "$SLIDESHOW_SHOT"
mapfile -t one < <(pixels "$SCRATCH/slide1.png")
near "${one[0]}" 220,30,30 || fail "slide 1 is not on the screen at (12, 400): ${one[0]}"
near "${one[1]}" 220,30,30 || fail "slide 1 does not reach its bottom-right corner (1011, 683): ${one[1]}"
near "${one[2]}" 220,30,30 && fail "slide 1 is not centred: (11, 400) is red too"
[ -f "$D/slides/2.jpg" ] && [ ! -e "$D/slides/2.BMP" ] || fail "the JPEG slide is converted before the file phase ends"
echo "ok: slide 1 centred during the file phase"
wiz_box_answer "$TITLE" 6 20 >/dev/null || fail "the question could not be answered"

# ---- the end: slide 2 in its place ---------------------------------------------
wiz_wait "${DONE[@]}" --control 1 >/dev/null || { wiz_screenshot stuck; fail "the last page did not appear"; }
sleep 0.5
wiz_screenshot slide2
mapfile -t two < <(pixels "$SCRATCH/slide2.png")
near "${two[0]}" 30,200,60 || fail "slide 2 is not on the screen at (12, 400): ${two[0]}"
near "${two[1]}" 30,200,60 || fail "slide 2 does not reach its bottom-right corner: ${two[1]}"
expect_eq "${two[2]}" "${one[2]}" "outside the slides the background stays"
echo "ok: slide 2 replaced slide 1"
wiz_leave "${DONE[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the setup ends with success"
[ -f "$D/tool.exe" ] && [ -f "$D/big.dat" ] || fail "the files were not installed"
expect_eq "$(cat "$D/pause.txt")" "old" "the question's yes kept the existing file"
[ -f "$D/slides/1.bmp" ] || fail "the installed bitmap slide (a product file) was deleted"
[ -f "$D/slides/2.BMP" ] && [ ! -e "$D/slides/2.jpg" ] || fail "the JPEG slide was not converted"
echo "ok: files installed, the installed slides kept"
