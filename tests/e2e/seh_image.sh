#!/usr/bin/env bash
# The structured-exception guard registers its handler on the FS:[0] chain.
# Windows (XP SP2 and later) calls such a handler only when its image has no
# safe-handler table, or lists the handler in it. Wine does not check this,
# so the Wine tests of the guard cannot see it: this test checks that the
# setup runtime (and the test program) carry no load-configuration directory
# (no table), and are not marked as images without exception handlers.
source "$(dirname "$0")/../lib/e2e.sh"
for exe in "$RUNTIME" "$ZELVAN_BUILD/win/win-tests.exe"; do
  dump=$(i686-w64-mingw32-objdump -p "$exe")
  entry=$(awk '/Load Configuration Directory/ { print $3 $4; exit }' <<<"$dump")
  [ -n "$entry" ] || fail "$(basename "$exe"): no data directory listing (objdump output changed?)"
  expect_eq "$entry" "0000000000000000" "$(basename "$exe"): no load configuration (no safe-handler table)"
  chars=$(awk '$1 == "DllCharacteristics" { print $2; exit }' <<<"$dump")
  (( (16#$chars & 0x400) == 0 )) || fail "$(basename "$exe") is marked NO_SEH: the guard's handler would never run"
  echo "ok: $(basename "$exe") not marked NO_SEH"
done
