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
#     <IT_Type> (the two preset as their components' defaults: 1 and 0,
#     the first visit's states come from them). With PAGES ("FILE:TYPE" words, templates in DIR/pages; TYPE a
#     number or a page type's name) a [[wizard.page]] each; messages 88, 96 and 97 are set.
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
kind = "number"
value = 1
[[variable]]
name = "<II_Extras_Samples>"
kind = "number"
value = 0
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
    for p in ${2:-}; do
      local type=${p##*:}
      [[ $type =~ ^[0-9]+$ ]] || type="\"$type\""
      printf '[[wizard.page]]\ntemplate = "pages/%s.bin"\ntype = %s\n\n' "${p%%:*}" "$type"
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

# The wizard pages of the component GUI test (tests/lib/page_template.py):
#   DIR/intro.bin  type-20 page "Zelvan Tree - Intro": Back, Next, Cancel
#   DIR/type.bin   the installation-type page: text 30, radios 10 Typical,
#                  11 Minimal, 12 Custom, descriptions 25, 27, 26
#   DIR/components.bin  the components page: tree 10, description 24, free
#                  space 25, space left 26, texts 30 to 33
#   DIR/last.bin   type-21 page "Zelvan Tree - Last"
# and, from tests/lib/wizard_pages.sh, progress.bin and done.bin.
components_pages() {  # dir
  source "$ZELVAN_ROOT/tests/lib/wizard_pages.sh"
  wizard_pages "$1"
  local buttons='{"kind": 2, "id": 3, "x": 150, "y": 210, "width": 75, "height": 23, "style": 1342242816, "text": "< Back"},
    {"kind": 2, "id": 1, "x": 230, "y": 210, "width": 75, "height": 23, "style": 1342242817, "text": "Next >"},
    {"kind": 2, "id": 2, "x": 320, "y": 210, "width": 75, "height": 23, "style": 1342242816, "text": "Cancel"}'
  local label='"kind": 1, "width": 180, "height": 16'
  cat >"$1/intro.json" <<J
{"caption": "Zelvan Tree - Intro", "controls": [{"kind": 1, "id": 200, "x": 20, "y": 20, "width": 360, "height": 16, "text": "Hello."}, $buttons]}
J
  cat >"$1/last.json" <<J
{"caption": "Zelvan Tree - Last", "controls": [{"kind": 1, "id": 200, "x": 20, "y": 20, "width": 360, "height": 16, "text": "Ready."}, $buttons]}
J
  cat >"$1/type.json" <<J
{"caption": "Zelvan Tree - Type", "controls": [
  {$label, "id": 30, "x": 20, "y": 10},
  {"kind": 4, "id": 10, "x": 20, "y": 40, "width": 150, "height": 18, "style": 1342373897, "text": "Typical"},
  {$label, "id": 25, "x": 180, "y": 40},
  {"kind": 4, "id": 11, "x": 20, "y": 70, "width": 150, "height": 18, "style": 1342242825, "text": "Minimal"},
  {$label, "id": 27, "x": 180, "y": 70},
  {"kind": 4, "id": 12, "x": 20, "y": 100, "width": 150, "height": 18, "style": 1342242825, "text": "Custom"},
  {$label, "id": 26, "x": 180, "y": 100},
  $buttons]}
J
  cat >"$1/components.json" <<J
{"caption": "Zelvan Tree - Components", "controls": [
  {$label, "id": 30, "x": 20, "y": 4},
  {"kind": 11, "id": 10, "x": 20, "y": 24, "width": 220, "height": 150, "style": 1350631463, "back_colour": 16777215},
  {$label, "id": 24, "x": 250, "y": 24, "width": 150},
  {$label, "id": 31, "x": 250, "y": 60, "width": 70, "text": "Free:"},
  {$label, "id": 25, "x": 320, "y": 60, "width": 90},
  {$label, "id": 32, "x": 250, "y": 80, "width": 70, "text": "Left:"},
  {$label, "id": 26, "x": 320, "y": 80, "width": 90},
  {$label, "id": 33, "x": 20, "y": 180},
  $buttons]}
J
  local p
  for p in intro last type components; do python3 "$PAGE_TEMPLATE" "$1/$p.bin" "$1/$p.json"; done
}
