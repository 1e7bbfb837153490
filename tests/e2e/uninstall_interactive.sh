#!/usr/bin/env bash
# The uninstaller's windows under Wine on a display of their own: the
# confirmation (declined: nothing removed, exit code 0), the report of what
# could not be removed, texts and button labels from the log's page block,
# and the message for a damaged log.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/uninstall.sh"
xvfb_start
wine_fresh_prefix "$TEST_NAME"
t() { local IFS=$'\t'; echo "$*"; }
W_UNINST=$(wine_path "$UNINSTALLER")
PF="C:\\Program Files"
ANSWER="$ZELVAN_BUILD/win/tools/box_answer.exe"

# Starts the uninstaller without switches, answers the boxes titled $1 with
# the buttons given (one box each) and collects their texts in $BOXES; sets
# WINE_RC to the uninstaller's exit code.
interact() {  # exe title button...
  local exe=$1 title=$2 b; shift 2
  "$WINE" "$exe" </dev/null & local pid=$!
  BOXES=""
  for b in "$@"; do
    BOXES+=$(timeout 60 "$WINE" "$ANSWER" "$title" 30 "$b" </dev/null | tr -d '\r')$'\n'
  done
  set +e; wait $pid; WINE_RC=$?; set -e
}

fake_install inter "$(t product ZInter)" "$(t uninstaller "$PF\\ZInter\\Uninstall.exe")" \
  "$(t extracted "$W_UNINST")" "$(t dir "$PF\\ZInter")" "$(t dir "$PF\\ZInter\\data")" \
  "$(t file "$PF\\ZInter\\data\\a.txt" a)" "$(t registry)" "$(t key HKCU 'Software\ZInter' 0)" "$(t finish)"
expect_eq "$WINE_RC" 1 "installation"
U=$(c_path 'Program Files/ZInter/Uninstall.exe')

interact "$U" "ZInter Uninstall" 7
expect_eq "$WINE_RC" 0 "exit code when the user declines"
expect_eq "$(head -1 <<<"$BOXES")" "Do you want to remove ZInter and all of its components from your computer?" \
  "built-in confirmation text"
[ -f "$(c_path 'Program Files/ZInter/data/a.txt')" ] && [ -f "$U" ] || fail "declining removed something"
"$WINE" reg query 'HKCU\Software\ZInter' >/dev/null 2>&1 </dev/null || fail "declining removed the key"
echo "ok: declined, nothing removed"

echo "the user's own" >"$(c_path 'Program Files/ZInter/data/notes.txt')"
interact "$U" "ZInter Uninstall" 6 1
expect_eq "$WINE_RC" 1 "exit code after the removal"
report=$(sed -n '4,$p' <<<"$BOXES")
grep -q "^ZInter was removed from your computer." <<<"$report" || fail "no closing text: $report"
grep -q "^These items could not be removed:" <<<"$report" || fail "no list of what stayed: $report"
grep -qF "Folder: C:\\Program Files\\ZInter\\data" <<<"$report" || fail "the kept folder is not reported: $report"
[ ! -e "$(c_path 'Program Files/ZInter/data/a.txt')" ] || fail "the product's file stayed"
[ -f "$(c_path 'Program Files/ZInter/data/notes.txt')" ] || fail "the user's file went"
wait_gone "$U" 15 || fail "the uninstaller stayed"
echo "ok: confirmed; the report names the folder that holds the user's file"

texts="Really remove %s?|Removal of %s|Removing %s|%s is gone.|Left over:|Damaged.|Restart.|Files|Registry|Folders|Shared|Ja|Abbrechen"
fake_install page "$(t product ZPage)" "$(t uninstaller "$PF\\ZPage\\Uninstall.exe")" \
  "$(t extracted "$W_UNINST")" "$(t dir "$PF\\ZPage")" "$(t pagetexts "$texts")" "$(t finish)"
expect_eq "$WINE_RC" 1 "installation with a page block"
interact "$(c_path 'Program Files/ZPage/Uninstall.exe')" "Removal of ZPage" 7
expect_eq "$WINE_RC" 0 "exit code when declined"
expect_eq "${BOXES%$'\n'}" $'Really remove ZPage?\nJa\nAbbrechen' "confirmation text and buttons from the page block"

U=$(c_path 'Program Files/ZPage/Uninstall.exe')
printf 'X' | dd of="$U" bs=1 seek=$(( $(stat -c %s "$U") - 6 )) conv=notrunc status=none
interact "$U" "Uninstall" 1
expect_eq "$WINE_RC" 0 "exit code with a damaged log"
expect_eq "$(head -1 <<<"$BOXES")" "The uninstall information is missing or damaged. Nothing was removed." \
  "message for a damaged log"
[ -d "$(c_path 'Program Files/ZPage')" ] || fail "a damaged log removed something"
