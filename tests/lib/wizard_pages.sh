# The wizard pages of the GUI tests, written with tests/lib/page_template.py
# (source after tests/lib/e2e.sh):
#   wizard_pages DIR    DIR/key.bin: type-20 page "Zelvan Wizard - Key" with
#                       a required edit (control 100) bound to <UserKey>,
#                       Back (3), Next (1), Cancel (2);
#                       DIR/progress.bin: the progress page, status line 20,
#                       label 21, drawn bars 10 and 11, Cancel;
#                       DIR/done.bin: type-21 page "Zelvan Wizard - Done",
#                       Back, Next, Cancel.
#   WIZARD_PAGE_STYLE   the pages' window style (default a visible popup
#                       with caption; without WS_VISIBLE and with the
#                       background on, the pages are drawn on the main window)
PAGE_TEMPLATE="$ZELVAN_ROOT/tests/lib/page_template.py"

wizard_pages() {  # dir
  mkdir -p "$1"
  local buttons='{"kind": 2, "id": 3, "x": 150, "y": 190, "width": 75, "height": 23, "style": 1342242816, "text": "< Back"},
    {"kind": 2, "id": 1, "x": 230, "y": 190, "width": 75, "height": 23, "style": 1342242817, "text": "Next >"},
    {"kind": 2, "id": 2, "x": 320, "y": 190, "width": 75, "height": 23, "style": 1342242816, "text": "Cancel"}'
  cat >"$1/key.json" <<J
{"caption": "Zelvan Wizard - Key", "style": ${WIZARD_PAGE_STYLE:-2429026304}, "bindings": [["<UserKey>", 100]], "controls": [
  {"kind": 1, "id": 200, "x": 20, "y": 20, "width": 360, "height": 16, "text": "Enter the key:"},
  {"kind": 5, "id": 100, "x": 20, "y": 44, "width": 360, "height": 24, "style": 1350631552,
   "ex_style": 2147483648, "back_colour": 33554432},
  $buttons]}
J
  cat >"$1/progress.json" <<J
{"caption": "Zelvan Wizard - Installing", "style": ${WIZARD_PAGE_STYLE:-2429026304}, "controls": [
  {"kind": 1, "id": 20, "x": 20, "y": 20, "width": 380, "height": 16, "text": "status"},
  {"kind": 12, "id": 10, "x": 20, "y": 44, "width": 380, "height": 20, "style": 1, "text_colour": 8388608},
  {"kind": 1, "id": 21, "x": 20, "y": 76, "width": 380, "height": 16, "text": "label"},
  {"kind": 12, "id": 11, "x": 20, "y": 100, "width": 380, "height": 20, "style": 1, "text_colour": 8388608},
  {"kind": 2, "id": 2, "x": 320, "y": 190, "width": 75, "height": 23, "style": 1342242816, "text": "Cancel"}]}
J
  cat >"$1/done.json" <<J
{"caption": "Zelvan Wizard - Done", "style": ${WIZARD_PAGE_STYLE:-2429026304}, "controls": [
  {"kind": 1, "id": 200, "x": 20, "y": 20, "width": 360, "height": 16, "text": "All done."},
  $buttons]}
J
  local p
  for p in key progress done; do python3 "$PAGE_TEMPLATE" "$1/$p.bin" "$1/$p.json"; done
}
