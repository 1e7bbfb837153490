# The package of the wizard's GUI tests (source after tests/lib/e2e.sh):
#   wizard_project DIR PAGES [EXTRA]  writes DIR/p.toml: "Zelvan Wizard" with
#                  two files, a registry key whose value FromPage holds the
#                  bound <UserKey> (an empty constant until a page sets it) and
#                  Dir <InstallDir>, the English set with message 10 set to
#                  "Leave the Zelvan wizard now?", and one [[wizard.page]]
#                  per "FILE:TYPE" word of PAGES; EXTRA is appended (a
#                  [resources] plug-in line goes in WIZARD_PLUGIN, a message
#                  10 override in WIZARD_MESSAGE10).
source "$ZELVAN_ROOT/tests/lib/wizard_pages.sh"

wizard_project() {  # dir pages [extra]
  local dir=$1 pages=$2 p
  wizard_pages "$dir/pages"
  mkdir -p "$dir/src"
  printf 'MZ tool\n' >"$dir/src/tool.exe"
  printf 'read me\n' >"$dir/src/readme.txt"
  {
    cat <<T
[product]
name = "Zelvan Wizard"
install_dir = "C:\\\\Zelvan Wizard"
plugin_text = "C:\\\\plugin\\\\record.txt"

[[languages]]
set = "english"
  [languages.messages]
  10 = "${WIZARD_MESSAGE10-Leave the Zelvan wizard now?}"

[resources]
${WIZARD_PLUGIN:-}
T
    for p in $pages; do  # standard pages' types by name, custom ones by number
      local type=${p##*:}
      case "$type" in 13) type='"progress"' ;; 14) type='"uninstaller"' ;; esac
      printf '[[wizard.page]]\ntemplate = "pages/%s.bin"\ntype = %s\n\n' "${p%%:*}" "$type"
    done
    cat <<'T'
[[variable]]
name = "<UserKey>"

[[files]]
source = "src/tool.exe"
target = "<InstallDir>\\tool.exe"

[[files]]
source = "src/readme.txt"
target = "<InstallDir>\\docs\\readme.txt"

[[registry]]
root = "HKCU"
key = "Software\\Zelvan Wizard"
  [[registry.values]]
  name = "FromPage"
  data = "<UserKey>"
  [[registry.values]]
  name = "Dir"
  data = "<InstallDir>"
T
    echo "${3:-}"
  } >"$dir/p.toml"
}

# A click that leaves the page: the clicked button may be gone before the
# tool hears back from it, so only the next page tells whether it worked.
wiz_leave() { wiz_click "$@" >/dev/null 2>&1 || true; }

# What an installation left: every file under C:\Zelvan Wizard with its
# checksum (the uninstaller by the log it carries, as the builder's
# inspector reads it: its sealed bytes differ from run to run), then the
# product key's values (FromPage left out).
wizard_installed() {
  local root="$WINEPREFIX/drive_c/Zelvan Wizard" f
  [ -d "$root" ] || return 0
  (cd "$root" && find . -type f ! -name Uninstall.exe -print0 | sort -z | xargs -0 md5sum)
  for f in "$root"/Uninstall.exe; do
    [ -f "$f" ] && echo "uninstall log $("$BUILDER" inspect "$f" | md5sum | cut -c1-32)"
  done
  "$WINE" reg query 'HKCU\Software\Zelvan Wizard' </dev/null 2>/dev/null | tr -d '\r' | grep -v FromPage | grep REG_ || true
}
