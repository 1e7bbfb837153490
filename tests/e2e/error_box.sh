#!/usr/bin/env bash
# Without /SILENT a damaged package shows its error boxes, titled
# "Zelvan Installer" (no title is set before the table of contents is read):
# first the locator's "Checksum mismatch" box, then "Couldn't read TOC.
# Aborting.". The test answers each with Return and expects exit code 0.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
# A display of its own, not the run's shared one: the test finds boxes by
# title and types into the focused window, and a box of a test running in
# parallel must not answer for this one.
ZELVAN_DISPLAY="" xvfb_start

cat > "$SCRATCH/p.toml" <<'T'
[product]
name = "Box Test"
T
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/good.exe"
cp "$SCRATCH/good.exe" "$SCRATCH/damaged.exe"
truncate -s -1 "$SCRATCH/damaged.exe"

# Prints the id of the visible window titled exactly TITLE that is not in
# SKIP, waiting up to 30 s; fails when none appears.
wait_window() {  # title skip-ids...
  local title=$1; shift
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
      case " $* " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
    done
    sleep 0.1
  done
  return 1
}
answer() {  # window id
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key --clearmodifiers Return
}

set +e
timeout --kill-after=5 90 "$WINE" "$SCRATCH/damaged.exe" </dev/null &
setup_pid=$!
set -e

first=$(wait_window "Zelvan Installer") || fail "no box titled 'Zelvan Installer' appeared"
echo "ok: first box $first titled '$(xdotool getwindowname "$first")'"
sleep 0.5  # let the box paint its text before the picture
screenshot "$SCRATCH/checksum-box.png"
[ -s "$SCRATCH/checksum-box.png" ] || fail "no screenshot taken"
# A painted box has text, icon and frame: far more than the two colours of
# an empty display with a blank window.
colours=$(identify -format %k "$SCRATCH/checksum-box.png")
[ "$colours" -gt 8 ] || fail "the screenshot looks blank ($colours colours)"
echo "screenshot: $SCRATCH/checksum-box.png"
answer "$first"

second=$(wait_window "Zelvan Installer" "$first") || fail "no second box after the first was answered"
echo "ok: second box $second"
screenshot "$SCRATCH/toc-box.png"
answer "$second"

set +e
wait "$setup_pid"
rc=$?
set -e
expect_eq "$rc" 0 "exit code after answering both boxes"
