# Helpers of the uninstaller's end-to-end tests: prefix snapshots and the
# stand-in installation (tests/win/log_tools/fake_install.cpp).
UNINSTALLER="$ZELVAN_BUILD/win/zelvan-uninstall.exe"
FAKE_INSTALL="$ZELVAN_BUILD/win/tools/fake_install.exe"
TOOLS_WIN=""

# The prefix's file tree (outside the Windows folder and the temporary
# folder, which Wine itself changes) with sizes and checksums, and the
# registry under HKLM\Software, HKCU\Software and the restart operations,
# one sorted line each.
snapshot() {  # out
  local out=$1 key
  (cd "$WINEPREFIX/drive_c" && find . \( -path ./windows -o -path ./users/*/Temp \) -prune -o -print0 |
     sort -z | while IFS= read -r -d '' p; do
       if [ -f "$p" ]; then echo "F $p $(md5sum <"$p" | cut -c1-32)"; else echo "D $p"; fi
     done) >"$out"
  for key in 'HKLM\Software' 'HKCU\Software' 'HKLM\System\CurrentControlSet\Control\Session Manager'; do
    "$WINE" reg export "$key" "$SCRATCH/export.reg" /y >/dev/null 2>&1 </dev/null || fail "reg export $key"
    # Key lines and value lines, the value lines prefixed with their key;
    # multi-line values joined.
    iconv -f UTF-16LE -t UTF-8 "$SCRATCH/export.reg" | tr -d '\r' | sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' |
      awk '/^\[/ { k = $0; print "K " k; next } /^$/ || /^Windows Registry/ || /^#/ { next } { print "V " k " " $0 }' \
      >>"$out"
  done
  # Wine's own bookkeeping that changes between any two moments.
  grep -v -F -e 'Explorer\' -e 'MuiCache' -e 'Software\Wine\' -e 'Session Manager\Environment' \
       -e 'UserAssist' -e 'RecentDocs' "$out" | sort >"$out.tmp"
  mv "$out.tmp" "$out"
}

# Writes a plan (one argument per line, fields already TAB-separated) and
# runs the stand-in installation; sets WINE_RC.
fake_install() {  # plan-name lines...
  local plan="$SCRATCH/$1.plan"; shift
  printf '%s\n' "$@" >"$plan"
  wine_run 120 "$FAKE_INSTALL" "$(wine_path "$plan")"
}

# Waits until a Unix path is gone (the clean-up helper works after the
# uninstaller ended). 0 when gone within the seconds given.
wait_gone() {  # path seconds
  local i
  for (( i = 0; i < $2 * 10; i++ )); do
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

c_path() { echo "$WINEPREFIX/drive_c/$1"; }  # Unix path of C:\<$1 with slashes>

# The DWORD of a value whose name may hold spaces (wine_reg_get splits at
# them); empty when there is none.
reg_dword() {  # key value
  "$WINE" reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | grep -F "$2" | grep -o 'REG_DWORD *0x[0-9a-f]*' |
    awk '{ print $2 }'
}
