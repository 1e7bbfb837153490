#!/usr/bin/env bash
# README's layout table names every folder of the tree (data folders below
# examples/*/, fuzz/regressions/ and tests/host/data/ are covered by their
# parent's row). A new folder fails here until the table says what it holds.
source "$(dirname "$0")/../lib/e2e.sh"
tree=${1:-$ZELVAN_ROOT}
readme="$tree/README.md"
listed=$(grep -oE '^\| `[^`]+/`' "$readme" | sed -E 's/^\| `//; s/`$//' | sort -u)
[ -n "$listed" ] || fail "no layout table read from $readme"
# The folders that hold a file: in a git checkout the files git tracks or
# would track (ignored ones, such as build/ or fuzz/crashes/, do not count),
# elsewhere every file.
if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git -C "$tree" ls-files --cached --others --exclude-standard)
else
  files=$(cd "$tree" && find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
folders=$(awk -F/ '{ p = ""; for (i = 1; i < NF; i++) { p = p $i "/"; print p } }' <<<"$files" |
          grep -vE '^(examples/[^/]+/|fuzz/regressions/|tests/host/data/)' | sort -u)
missing=$(comm -23 <(echo "$folders") <(echo "$listed"))
if [ -n "$missing" ]; then
  echo "Folders without a row in README.md's layout table:" >&2
  sed 's/^/  /' <<<"$missing" >&2
  fail "README's layout table misses a folder"
fi
gone=$(comm -13 <(echo "$folders") <(echo "$listed"))
[ -z "$gone" ] || fail "README's layout table names folders that do not exist: $gone"
echo "ok: README's layout table names all $(wc -l <<<"$folders") folders"
