# The package of the component tests (source after tests/lib/e2e.sh):
#   components_project DIR   writes DIR/p.toml and its files: "Zelvan Tree",
#     installed to Q:\Zelvan Tree (the tests map drive Q: to a folder, or to
#     /proc for a drive without free space), with the tree
#       Program            (no files of its own)
#         Core             fixed, core.txt (empty), minimal + typical
#         Docs             docs.txt (100 KiB), typical
#       Extras             not selected
#         Samples          not selected, samples.txt (200 KiB), no type
#     and a registry key HKCU\Software\Zelvan Tree whose values Docs,
#     Samples and Type hold <II_Program_Docs>, <II_Extras_Samples> and
#     <IT_Type>. With PAGES ("FILE:TYPE" words, templates in DIR/pages) a
#     [[resources.page]] each; messages 88, 96 and 97 are set.
components_project() {  # dir [pages]
  local dir=$1 p
  mkdir -p "$dir/src"
  : >"$dir/src/core.txt"
  head -c 102400 /dev/zero | tr '\0' 'd' >"$dir/src/docs.txt"
  head -c 204800 /dev/zero | tr '\0' 's' >"$dir/src/samples.txt"
  {
    cat <<'T'
[product]
name = "Zelvan Tree"
install_dir = "Q:\\Zelvan Tree"

[options]
no_uninstaller = true

[[languages]]
set = "english"
  [languages.messages]
  88 = "Zelvan Tree - Type"
  96 = "Not enough space for a typical installation."
  97 = "Zelvan Tree - Components"

[[component]]
name = "Program"

[[component]]
name = "Core"
parent = "Program"
fixed = true

[[component]]
name = "Docs"
parent = "Program"
description = "The manual"
install_types = ["typical"]

[[component]]
name = "Extras"
selected = false
install_types = []

[[component]]
name = "Samples"
parent = "Extras"
selected = false
install_types = []

[[files]]
source = "src/core.txt"
target = "<InstallDir>\\core.txt"
component = "Core"

[[files]]
source = "src/docs.txt"
target = "<InstallDir>\\docs.txt"
component = "Docs"

[[files]]
source = "src/samples.txt"
target = "<InstallDir>\\samples.txt"
component = "Samples"

[[variable]]
name = "<II_Program_Docs>"
[[variable]]
name = "<II_Extras_Samples>"
[[variable]]
name = "<IT_Type>"

[[registry]]
root = "HKCU"
key = "Software\\Zelvan Tree"
  [[registry.values]]
  name = "Docs"
  data = "<II_Program_Docs>"
  [[registry.values]]
  name = "Samples"
  data = "<II_Extras_Samples>"
  [[registry.values]]
  name = "Type"
  data = "<IT_Type>"

T
    [ -n "${2:-}" ] && echo "[resources]"
    for p in ${2:-}; do
      printf '[[resources.page]]\ntemplate = "pages/%s.bin"\ntype = %s\n\n' "${p%%:*}" "${p##*:}"
    done
  } >"$dir/p.toml"
}

# Maps drive Q: of the current prefix to `target` (a folder, or /proc: a
# drive with no free space).
components_drive() { ln -sfn "$1" "$WINEPREFIX/dosdevices/q:"; }

# What was installed under Q:\Zelvan Tree: the file names, sorted, one line.
components_installed() {
  local root=$1
  [ -d "$root" ] || return 0
  (cd "$root" && ls | sort | tr '\n' ' ')
}
