#!/usr/bin/env bash
# README's layout table names every folder of the tree (data folders below
# examples/*/, fuzz/regressions/ and tests/host/data/ are covered by their
# parent's row). A new folder fails here until the table says what it holds.
source "$(dirname "$0")/../lib/e2e.sh"
tree=${1:-$ZELVAN_ROOT}
readme="$tree/README.md"
listed=$(grep -oE '^\| `[^`]+/`' "$readme" | sed -E 's/^\| `//; s/`$//' | sort -u)
[ -n "$listed" ] || fail "no layout table read from $readme"
folders=$(cd "$tree" && find . -mindepth 1 -type d \
            \( -name .git -o -path ./build -o -path './examples/*' -o -path ./fuzz/regressions \
               -o -path ./tests/host/data \) -prune -o -type d -print | sed 's|^\./||; s|$|/|' | sort)
missing=$(comm -23 <(echo "$folders") <(echo "$listed"))
if [ -n "$missing" ]; then
  echo "Folders without a row in README.md's layout table:" >&2
  sed 's/^/  /' <<<"$missing" >&2
  fail "README's layout table misses a folder"
fi
gone=$(comm -13 <(echo "$folders") <(echo "$listed"))
[ -z "$gone" ] || fail "README's layout table names folders that do not exist: $gone"
echo "ok: README's layout table names all $(wc -l <<<"$folders") folders"
