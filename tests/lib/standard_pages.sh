# The standard pages of the GUI tests, written with tests/lib/page_template.py
# (source after tests/lib/e2e.sh). Every page has Back (3), Next (1) and
# Cancel (2) and the controls its class fills:
#   standard_pages DIR   DIR/welcome.bin   type 2: statics 10 .. 14
#                        DIR/license.bin   type 3: labels 10, 11, read-only rich edit 12,
#                                          the required accept box 13, Print (100)
#                        DIR/readme.bin    type 4: read-only rich edit 10
#                        DIR/user.bin      type 6: text 45, labels 10, 11, edits 20, 21
#                        DIR/dest.bin      type 7: edit 10, Browse (4), statics 30 .. 32
#                        DIR/group.bin     type 8: statics 30, 31, edit 10, list box 11
#                        DIR/summary.bin   type 11: read-only multi-line edit 10
#                        DIR/finish.bin    type 12: text 10, restart label 11, radios 20, 21,
#                                          check boxes 22, 23, 70, closing text 12
#                        DIR/lang.bin      type 1: text 30, list box 10
# Controls start with the text "tpl" so that a dump tells a text the page
# class set from one the template left.
PAGE_TEMPLATE="$ZELVAN_ROOT/tests/lib/page_template.py"

standard_pages() {  # dir
  mkdir -p "$1"
  local b='{"kind": 2, "id": 3, "x": 150, "y": 205, "width": 75, "height": 23, "style": 1342242816, "text": "tpl back"},
    {"kind": 2, "id": 1, "x": 230, "y": 205, "width": 75, "height": 23, "style": 1342242817, "text": "tpl next"},
    {"kind": 2, "id": 2, "x": 320, "y": 205, "width": 75, "height": 23, "style": 1342242816, "text": "tpl cancel"}'
  local st='"kind": 1, "x": 20, "width": 380, "height": 16'
  local multi=1352665156  # WS_CHILD|WS_VISIBLE|WS_VSCROLL|WS_BORDER|ES_MULTILINE|ES_READONLY|ES_AUTOVSCROLL
  cat >"$1/welcome.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 10, "y": 10, "height": 40, "text": "tpl"},
  {$st, "id": 11, "y": 60, "text": "tpl"}, {$st, "id": 12, "y": 80, "text": "tpl"},
  {$st, "id": 13, "y": 100, "text": "tpl 13"}, {$st, "id": 14, "y": 120, "text": "tpl 14"}, $b]}
J
  cat >"$1/license.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 10, "y": 6, "text": "tpl"},
  {"kind": 6, "id": 12, "x": 20, "y": 26, "width": 380, "height": 120, "style": $multi, "text": "tpl text"},
  {$st, "id": 11, "y": 152, "text": "tpl"},
  {"kind": 3, "id": 13, "x": 20, "y": 172, "width": 250, "height": 20, "style": 1342242819,
   "ex_style": 2147483648, "text": "I accept the agreement"},
  {"kind": 2, "id": 100, "x": 20, "y": 205, "width": 75, "height": 23, "style": 1342242816, "text": "Print"}, $b]}
J
  cat >"$1/readme.json" <<J
{"caption": "tpl", "controls": [
  {"kind": 6, "id": 10, "x": 20, "y": 10, "width": 380, "height": 185, "style": $multi, "text": "tpl text"}, $b]}
J
  cat >"$1/user.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 45, "y": 10, "text": "tpl"},
  {"kind": 1, "id": 10, "x": 20, "y": 44, "width": 100, "height": 16, "text": "tpl"},
  {"kind": 5, "id": 20, "x": 130, "y": 40, "width": 260, "height": 22, "style": 1350631552},
  {"kind": 1, "id": 11, "x": 20, "y": 78, "width": 100, "height": 16, "text": "tpl"},
  {"kind": 5, "id": 21, "x": 130, "y": 74, "width": 260, "height": 22, "style": 1350631552}, $b]}
J
  cat >"$1/dest.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 30, "y": 10, "text": "tpl"}, {$st, "id": 31, "y": 30, "height": 32, "text": "tpl"},
  {"kind": 5, "id": 10, "x": 20, "y": 70, "width": 290, "height": 22, "style": 1350631552},
  {"kind": 2, "id": 4, "x": 320, "y": 70, "width": 75, "height": 23, "style": 1342242816, "text": "tpl"},
  {$st, "id": 32, "y": 110, "text": "tpl"}, $b]}
J
  cat >"$1/group.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 30, "y": 10, "text": "tpl"}, {$st, "id": 31, "y": 30, "text": "tpl"},
  {"kind": 5, "id": 10, "x": 20, "y": 54, "width": 380, "height": 22, "style": 1350631552},
  {"kind": 7, "id": 11, "x": 20, "y": 84, "width": 380, "height": 110, "style": 1352728577}, $b]}
J
  cat >"$1/summary.json" <<J
{"caption": "tpl", "controls": [
  {"kind": 5, "id": 10, "x": 20, "y": 10, "width": 380, "height": 185, "style": $multi}, $b]}
J
  cat >"$1/finish.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 10, "y": 10, "height": 32, "text": "tpl"},
  {$st, "id": 11, "y": 50, "text": "tpl"},
  {"kind": 4, "id": 20, "x": 20, "y": 70, "width": 300, "height": 20, "style": 1342373897, "text": "tpl"},
  {"kind": 4, "id": 21, "x": 20, "y": 92, "width": 300, "height": 20, "style": 1342177289, "text": "tpl"},
  {"kind": 3, "id": 22, "x": 20, "y": 120, "width": 300, "height": 20, "style": 1342242819, "text": "tpl"},
  {"kind": 3, "id": 23, "x": 20, "y": 142, "width": 300, "height": 20, "style": 1342242819, "text": "tpl"},
  {"kind": 3, "id": 70, "x": 20, "y": 162, "width": 300, "height": 20, "style": 1342242819, "text": "Run the second program"},
  {$st, "id": 12, "y": 184, "text": "tpl"}, $b]}
J
  cat >"$1/lang.json" <<J
{"caption": "tpl", "controls": [
  {$st, "id": 30, "y": 10, "text": "tpl"},
  {"kind": 7, "id": 10, "x": 20, "y": 34, "width": 380, "height": 160, "style": 1352728577}, $b]}
J
  python3 - "$1" <<'PY'
import json, sys
sys.path.insert(0, __import__("os").environ["ZELVAN_ROOT"] + "/tests/lib")
import page_template
for p in "welcome license readme user dest group summary finish lang".split():
    with open("%s/%s.json" % (sys.argv[1], p)) as f:
        spec = json.load(f)
    with open("%s/%s.bin" % (sys.argv[1], p), "wb") as f:
        f.write(page_template.template(spec))
PY
}

# Puts a text table into a built setup: standard_texts SETUP license|readme
# LANGID:FILE ...  (package_texts.py; language id 0 is any language).
standard_texts() { python3 "$ZELVAN_ROOT/tests/lib/package_texts.py" "$@"; }

# Windows of this prefix unmanaged by the (absent) window manager: without
# one, Wine waits 2 s for every top-level window that is hidden or
# destroyed (each page left, each message box answered) to be withdrawn.
# Call after wine_fresh_prefix, before the setup starts.
wiz_unmanaged_windows() {
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
}

# Clicks the button that ends the setup (Finish): the process may end
# before the click is confirmed, so only the exit code that follows tells.
wiz_click_last() { wiz_click "$@" >/dev/null 2>&1 || true; }

# wiz_screenshot NAME, and with ZELVAN_SCREENSHOT_DIR set also the page
# alone (cut out by its screen rectangle) as $ZELVAN_SCREENSHOT_DIR/wizard-NAME.png.
page_screenshot() {  # name
  wiz_screenshot "$1"
  [ -n "${ZELVAN_SCREENSHOT_DIR:-}" ] || return 0
  local rect l t r b
  rect=$(wintree dump --class ZIDialogTemplate | awk -F'\t' '$1 == "window" {print $10; exit}')
  IFS=, read -r l t r b <<<"$rect"
  mkdir -p "$ZELVAN_SCREENSHOT_DIR"
  convert "$SCRATCH/$1.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$ZELVAN_SCREENSHOT_DIR/wizard-$1.png"
}
