# The package of the wizard's GUI tests (source after tests/lib/e2e.sh):
#   wizard_project DIR PAGES [EXTRA]  writes DIR/p.toml: "Zelvan Wizard" with
#                  two files, a registry key whose value FromPage holds the
#                  bound <UserKey> (constant "none" until a page sets it) and
#                  Dir <InstallDir>, the English set with message 10 set to
#                  "Leave the Zelvan wizard now?", and one [[resources.page]]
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
    for p in $pages; do
      printf '[[resources.page]]\ntemplate = "pages/%s.bin"\ntype = %s\n\n' "${p%%:*}" "${p##*:}"
    done
    cat <<'T'
[[variable]]
name = "<UserKey>"
value = "none"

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

# What an installation left: every file under C:\Zelvan Wizard with its
# checksum, then the product key's values (FromPage left out).
wizard_installed() {
  local root="$WINEPREFIX/drive_c/Zelvan Wizard"
  [ -d "$root" ] && (cd "$root" && find . -type f -print0 | sort -z | xargs -0 md5sum)
  "$WINE" reg query 'HKCU\Software\Zelvan Wizard' </dev/null 2>/dev/null | tr -d '\r' | grep -v FromPage | grep REG_ || true
}
