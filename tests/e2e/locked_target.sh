#!/usr/bin/env bash
# Targets in use by another process of the same prefix.
# Posed as Windows XP: a DLL that a running program has loaded is moved aside
# to ".delete_on_reboot0" (the next free name when that one is taken), the
# new file takes its place and the moved-aside file is scheduled for deletion
# at restart in PendingFileRenameOperations. A file open without any sharing
# (not even renaming) cannot be moved: silently, it is kept.
# Posed as Windows 98 with the option to replace files in use at restart,
# the new file goes to a "qzt" temporary file instead; without the option it
# is kept.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/versioned_dll.sh"
HOLD="$ZELVAN_BUILD/win/tools/holdfile.exe"
SESSION='HKLM\System\CurrentControlSet\Control\Session Manager'

for v in 1.0.0.0 2.0.0.0; do make_versioned_dll "$SCRATCH/v$v.dll" "$v" 0409; done
mkdir -p "$SCRATCH/src"
for n in busy taken exclusive; do cp "$SCRATCH/v2.0.0.0.dll" "$SCRATCH/src/$n.dll"; done

# project NAME [OPTIONS-TABLE-LINES]: a silent package installing the three DLLs.
project() {
  {
    printf '[product]\nname = "Locked Test"\ninstall_dir = "C:\\\\Locked"\n[setup]\nsilent = true\n'
    [ -n "${2:-}" ] && printf '[options]\n%s\n' "$2"
    for n in busy taken exclusive; do
      printf '[[files]]\nsource = "src/%s.dll"\ntarget = "<InstallDir>\\\\%s.dll"\nattributes = ["versioned"]\n' "$n" "$n"
    done
  } > "$SCRATCH/$1.toml"
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null
}

# place_and_hold: the old DLLs at their targets, held by three processes.
place_and_hold() {
  dest="$WINEPREFIX/drive_c/Locked"
  rm -rf "$dest" "$WINEPREFIX/drive_c/hold"; mkdir -p "$dest" "$WINEPREFIX/drive_c/hold"
  for n in busy taken exclusive; do cp "$SCRATCH/v1.0.0.0.dll" "$dest/$n.dll"; done
  printf 'an earlier leftover\n' > "$dest/taken.dll.delete_on_reboot0"
  local mode n
  for pair in load:busy load:taken exclusive:exclusive; do
    mode=${pair%%:*} n=${pair#*:}
    "$WINE" "$HOLD" "$mode" "C:\\Locked\\$n.dll" "C:\\hold\\$n.ready" 'C:\hold\stop' 60 </dev/null &
  done
  for n in busy taken exclusive; do
    for _ in $(seq 100); do [ -e "$WINEPREFIX/drive_c/hold/$n.ready" ] && break; sleep 0.1; done
    [ -e "$WINEPREFIX/drive_c/hold/$n.ready" ] || fail "holdfile did not start for $n"
  done
}
release() { touch "$WINEPREFIX/drive_c/hold/stop"; wait; }
same() { cmp -s "$1" "$2"; }

# ---------------------------------------------------------------- Windows XP
wine_fresh_prefix "$TEST_NAME-xp"
wine_pose winxp
qzt_files() { find "$WINEPREFIX/drive_c" -name 'qzt*.tmp' 2>/dev/null | sort; }
project plain 'replace_in_use_at_restart = false'
place_and_hold
wine_run 120 "$SCRATCH/plain.exe"
release
expect_eq "$WINE_RC" 1 "XP: silent setup succeeds"
same "$dest/busy.dll" "$SCRATCH/v2.0.0.0.dll" || fail "XP: the new busy.dll is not in place"
same "$dest/busy.dll.delete_on_reboot0" "$SCRATCH/v1.0.0.0.dll" || fail "XP: the old busy.dll was not moved aside"
echo "ok: XP: the loaded DLL was moved aside to .delete_on_reboot0, the new one is in place"
same "$dest/taken.dll" "$SCRATCH/v2.0.0.0.dll" || fail "XP: the new taken.dll is not in place"
same "$dest/taken.dll.delete_on_reboot1" "$SCRATCH/v1.0.0.0.dll" || fail "XP: the old taken.dll is not at .delete_on_reboot1"
grep -q 'earlier leftover' "$dest/taken.dll.delete_on_reboot0" || fail "XP: the taken name was overwritten"
echo "ok: XP: with .delete_on_reboot0 taken, the next name .delete_on_reboot1 is used"
same "$dest/exclusive.dll" "$SCRATCH/v1.0.0.0.dll" || fail "XP: the exclusively held file was not kept"
[ -e "$dest/exclusive.dll.delete_on_reboot0" ] && fail "XP: the exclusively held file was moved"
expect_eq "$(qzt_files | wc -l)" 0 "XP without the option: no temporary file"
echo "ok: XP: a file held without any sharing is kept (the silent answer is Cancel)"
pending=$(wine_reg_get "$SESSION" PendingFileRenameOperations)
echo "PendingFileRenameOperations: $pending"
case "$pending" in *'\??\C:\Locked\busy.dll.delete_on_reboot0\0'*) ;; *) fail "XP: busy.dll's deletion is not pending" ;; esac
case "$pending" in *'\??\C:\Locked\taken.dll.delete_on_reboot1\0'*) ;; *) fail "XP: taken.dll's deletion is not pending" ;; esac
case "$pending" in *'Locked\busy.dll\0'*|*'exclusive'*|*'taken.dll.delete_on_reboot0'*) fail "XP: unexpected pending operation" ;; esac
echo "ok: XP: both moved-aside files are scheduled for deletion at restart"
wineserver -k >/dev/null 2>&1 || true

# ---------------------------------------------------------------- Windows 98
wine_fresh_prefix "$TEST_NAME-98"
wine_pose win98
place_and_hold
wine_run 120 "$SCRATCH/plain.exe"
release
expect_eq "$WINE_RC" 1 "98 without the option: silent setup succeeds"
for n in busy taken exclusive; do same "$dest/$n.dll" "$SCRATCH/v1.0.0.0.dll" || fail "98: $n.dll was not kept"; done
[ -e "$dest/busy.dll.delete_on_reboot0" ] && fail "98: a file was moved aside"
expect_eq "$(qzt_files | wc -l)" 0 "98 without the option: no temporary file"

project option 'replace_in_use_at_restart = true'
place_and_hold
wine_run 120 "$SCRATCH/option.exe"
release
expect_eq "$WINE_RC" 1 "98 with the option: silent setup succeeds"
for n in busy taken exclusive; do same "$dest/$n.dll" "$SCRATCH/v1.0.0.0.dll" || fail "98: $n.dll was changed"; done
[ -e "$dest/busy.dll.delete_on_reboot0" ] && fail "98: a file was moved aside"
mapfile -t temps < <(qzt_files)
expect_eq "${#temps[@]}" 3 "98 with the option: three qzt temporary files"
for t in "${temps[@]}"; do
  case "$(basename "$t")" in qzt-[0-9]*.tmp|qzt[0-9]*.tmp) ;; *) fail "98: temporary name $(basename "$t")" ;; esac
  same "$t" "$SCRATCH/v2.0.0.0.dll" || fail "98: $(basename "$t") does not hold the new file"
  case "$t" in */Temp/qzt*) ;; *) fail "98: $t is not in the temp folder" ;; esac
done
echo "ok: 98: each new file went to a qzt temporary file in the temp folder ($(basename "${temps[0]}") ...)"
exit 0
