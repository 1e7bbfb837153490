#!/usr/bin/env bash
# The setup runtime must start on Windows XP: it may import only functions
# that XP's system DLLs export (the checked list tests/data/xp-imports.txt),
# no DLL of the mingw toolchain, and its PE header must not ask for a newer
# subsystem than 5.x. A new import fails here until someone checks it.
source "$(dirname "$0")/../lib/e2e.sh"
allow="$ZELVAN_ROOT/tests/data/xp-imports.txt"
exe=${1:-$RUNTIME}
dump=$(i686-w64-mingw32-objdump -p "$exe")

# dll!Function for every named import (DLL names in lower case).
imports=$(awk '
  /^\tDLL Name: / { dll = tolower($3); next }
  /^$/ { }
  dll && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$/ { print dll "!" $3 }
  dll && /^\t[0-9a-f]+\t +[0-9]+ *$/ { print dll "!#" $2 }   # by ordinal
' <<<"$dump" | sort -u)
[ -n "$imports" ] || fail "no imports read from $exe (objdump output changed?)"
echo "$exe imports $(wc -l <<<"$imports") functions from: $(grep 'DLL Name:' <<<"$dump" | awk '{print tolower($3)}' | sort -u | tr '\n' ' ')"

dlls=$(grep 'DLL Name:' <<<"$dump" | awk '{print tolower($3)}')
if grep -E 'libstdc|libgcc|libwinpthread|pthread' <<<"$dlls"; then
  fail "the runtime imports a DLL of the mingw toolchain (link it statically)"
fi
echo "ok: no mingw DLL imported"

new=$(comm -23 <(echo "$imports") <(grep -v -e '^#' -e '^$' "$allow" | sort -u))
if [ -n "$new" ]; then
  echo "Imports not in tests/data/xp-imports.txt:" >&2
  sed 's/^/  /' <<<"$new" >&2
  fail "check each against Windows XP (its documentation's minimum supported client) and add it, or look it up at run time with GetProcAddress"
fi
echo "ok: every import is on the checked XP list"

field() { awk -v f="$1" '$1 == f { print $2; exit }' <<<"$dump"; }
expect_eq "$(field Magic)" 010b "PE32 image"
for f in MajorSubsystemVersion MajorOSystemVersion; do
  v=$(field $f)
  [ -n "$v" ] || fail "$f not found in the PE header"
  [ "$v" -le 5 ] || fail "$f is $v: Windows XP loads only images that ask for 5.x or older"
  echo "ok: $f $v <= 5"
done
grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || fail "not a Windows GUI program"
echo "ok: Windows GUI subsystem"
