#!/usr/bin/env bash
# The other standard pages in one interactive setup with two language sets,
# under Wine on a display of its own and a German user interface: the
# language page lists both sets and preselects the German one, whose
# messages the later pages show; the user-information page with a required
# name (Next follows the edit) and the confirmation question (No stays,
# Yes goes on); the readme as plain text (its RTF control words shown as
# they are); the program-group page (a refused name, a leading backslash
# cut); the summary with the group; the finish page offering the restart
# (now ticked, later chosen). The name, company and group reach the
# registry.
source "$(dirname "$0")/../lib/e2e.sh"
source "$ZELVAN_ROOT/tests/lib/wizard.sh"
source "$ZELVAN_ROOT/tests/lib/wizard_project.sh"
source "$ZELVAN_ROOT/tests/lib/standard_pages.sh"
wiz_display
wizard_project "$SCRATCH" "lang:1 user:6 readme:4 group:8 summary:11 progress:13 finish:12" '
[[languages]]
set = "german"
name = "Deutsch (German)"

[language_page]
title = "Language"
text = "Choose the language of the setup."

[options]
confirm_user_info = true
readme_plain_text = true
restart_at_end = true

[user_info]
name = "required"
company = "shown"

[[registry]]
root = "HKCU"
key = "Software\\Zelvan Wizard\\User"
  [[registry.values]]
  name = "Name"
  data = "<UserName>"
  [[registry.values]]
  name = "Company"
  data = "<UserCompany>"
  [[registry.values]]
  name = "Group"
  data = "<ShortcutDir>"
'
standard_pages "$SCRATCH/pages"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
printf '{\\rtf1 Read {\\b me}.}' >"$SCRATCH/readme.rtf"
standard_texts "$SCRATCH/setup.exe" readme "0:$SCRATCH/readme.rtf"
P=(--class ZIDialogTemplate)
T=$'\t'
next() { wiz_click "${P[@]}" --control 1 >/dev/null; }
page() {  # title: wait for the page
  wiz_wait "${P[@]}" --title "$1" >/dev/null || { wintree dump >&2; fail "no page \"$1\""; }
}
field() { wiz_get "$1" "${P[@]}" --control "$2"; }  # field id

wine_fresh_prefix "$TEST_NAME"
wiz_unmanaged_windows
LC_ALL=de_DE.UTF-8 wiz_start "$SCRATCH/setup.exe"

# ---- language ----------------------------------------------------------------------
page "Language"
expect_eq "$(field text 30)" "Choose the language of the setup." "the language page's text"
expect_eq "$(wintree send "${P[@]}" --control 10 0x18B 0 0)" 2 "both sets listed"   # LB_GETCOUNT
expect_eq "$(wintree send "${P[@]}" --control 10 0x188 0 0)" 1 "the German set preselected"  # LB_GETCURSEL
expect_eq "$(field text 1)|$(field text 3)|$(field enabled 3)|$(field text 2)" "&Next >|< &Back|0|&Cancel" \
  "the language page's fixed captions, Back disabled on the first page"
page_screenshot page-language
next

# ---- user information ------------------------------------------------------------------
page "Benutzerinformationen"
expect_eq "$(field text 10)|$(field text 11)|$(field text 1)" "Name *:|Firma:|&Weiter >" \
  "the labels (the required name marked) and Next in the chosen language"
wiz_settext "" "${P[@]}" --control 20 >/dev/null
expect_eq "$(field enabled 1)" 0 "an empty required name disables Next"
wiz_settext "Ada" "${P[@]}" --control 20 >/dev/null
expect_eq "$(field enabled 1)" 1 "a name enables Next"
wiz_settext "Zelvan Ltd" "${P[@]}" --control 21 >/dev/null
page_screenshot page-user
next
box=$(wiz_box_answer "Zelvan Wizard Setup" 7 10 | iconv -f windows-1252 -t utf-8) || fail "no confirmation question"
expect_eq "$(tr '\n' '|' <<<"$box")" \
  "Sind diese Angaben richtig?||Name: Ada|Firma: Zelvan Ltd||Klicken Sie auf Ja, um fortzufahren, oder auf Nein, um sie zu ändern.|&Ja|&Nein|" \
  "the confirmation question"
page "Benutzerinformationen"
next
wiz_box_answer "Zelvan Wizard Setup" 6 10 >/dev/null || fail "no confirmation question the second time"

# ---- readme ----------------------------------------------------------------------------
page "Liesmich"
expect_eq "$(field text 10)" '{\\rtf1 Read {\\b me}.}' "the plain-text readme shows its control words"
next

# ---- program group -----------------------------------------------------------------------
page "Programmgruppe"
expect_eq "$(field text 10)" "Zelvan Wizard" "the group edit starts with the product's group"
wiz_settext 'Zelvan|Tools' "${P[@]}" --control 10 >/dev/null
next
box=$(wiz_box_answer "Zelvan Wizard Setup" 1 10 | iconv -f windows-1252 -t utf-8) || fail "no message for a bad group name"
expect_eq "$(head -1 <<<"$box")" "Der Name der Programmgruppe enthält ein nicht erlaubtes Zeichen." "a bad character in the group"
page "Programmgruppe"
wiz_settext '\Zelvan Tools\' "${P[@]}" --control 10 >/dev/null
next

# ---- summary, installation, finish ----------------------------------------------------------
page "Bereit zur Installation"
grep -q 'Programmgruppe:\\r\\nZelvan Tools\\r\\n' <<<"$(field text 10)" || fail "the summary lacks the group: $(field text 10)"
echo "ok: the summary names the group"
next
WIZ_TIMEOUT=60000 page "Setup abgeschlossen"
want="11 1 -|20 1 1|21 1 0|22 0 0|23 0 0|70 0 0|"
got=$(wintree dump "${P[@]}" | awk -F'\t' '$4 ~ /^(11|2[0-3]|70)$/ {printf "%s %s %s|", $4, $7, $9}')
expect_eq "$got" "$want" "the finish page offers only the restart, now ticked (id visible checked)"
expect_eq "$(field text 20)" "Ja, den Computer jetzt neu starten" "the restart choice in German"
page_screenshot page-finish-restart
wiz_click "${P[@]}" --control 21 >/dev/null
wiz_click_last "${P[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 1 "the wizard ends with success"
reg=$("$WINE" reg query 'HKCU\Software\Zelvan Wizard\User' </dev/null 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ {print $1 "=" substr($0, index($0, $3))}' | sort |
  sed 's/^Group=.*\\Programs\\/Group=...\\Programs\\/' | tr '\n' '|')
expect_eq "$reg" 'Company=Zelvan Ltd|Group=...\Programs\Zelvan Tools|Name=Ada|' \
  "the name, company and group (<ShortcutDir>: the group in the Start menu's programs) reached the registry"

# ---- a finish page without an installation --------------------------------------------------
# The progress page passed over by its condition: the finish page must not
# claim an installation, nor offer the restart the options ask for; the
# setup ends as a failure.
wizard_project "$SCRATCH/none" "welcome:2 finish:12" '
[[wizard.page]]
template = "pages/progress.bin"
type = "progress"
condition = { compare = [["<UserKey>", "==", "\"never\""]] }

[options]
restart_at_end = true
launch_program_at_end = true
'
standard_pages "$SCRATCH/none/pages"
"$BUILDER" "$SCRATCH/none/p.toml" -o "$SCRATCH/none.exe" >/dev/null
wine_fresh_prefix "${TEST_NAME}_none"
wiz_unmanaged_windows
wiz_start "$SCRATCH/none.exe"
page "Welcome"
next
page "Setup Complete"
got=$(wintree dump "${P[@]}" | awk -F'\t' '$4 ~ /^(10|11|2[0-3]|70)$/ {printf "%s %s %s|", $4, $6, $7}')
expect_eq "$got" "10 $(sed -n 's/.*\/\* 141 \*\/ "\(.*\)",$/\1/p' "$ZELVAN_ROOT/builder/project/messages_english.cpp") 1|11 The computer must be restarted to complete the installation. 0|20 Yes, restart the computer now 0|21 No, I will restart the computer later 0|22 Launch the program 0|23 Show the readme file 0|70 Run the second program 0|" \
  "without an installation the finish page says so and offers nothing (id text visible)"
wiz_click_last "${P[@]}" --control 1
expect_eq "$(wiz_exit_code 60)" 0 "a wizard that installed nothing ends as a failure"
[ -d "$WINEPREFIX/drive_c/Zelvan Wizard" ] && fail "something was installed"
echo "ok: nothing installed"
