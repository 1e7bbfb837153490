#!/usr/bin/env bash
# Phase 8's self-registration and phase 6's text edits in a silent setup,
# posed as Windows XP. The fixtures are built here: one in-process server
# DLL (its DllRegisterServer appends its own file name to a registry value,
# so the value shows the order of the calls; a variant returns a failure),
# a type library compiled from IDL with widl, and record_start.exe as a local
# server that records its command line and folder. The failures are not
# shown in silent mode: the setup ends on its own with the success code.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
wine_pose winxp
CC=i686-w64-mingw32-gcc
WIDL=i686-w64-mingw32-widl
KEY='HKCU\Software\Zelvan Registration Test'
mkdir -p "$SCRATCH/src"

cat > "$SCRATCH/server.c" <<'C'
#include <windows.h>
static HINSTANCE self;
BOOL WINAPI DllMain(HINSTANCE h, DWORD reason, LPVOID r) { (void)r; if (reason == DLL_PROCESS_ATTACH) self = h; return TRUE; }
__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) {
    char path[MAX_PATH], order[1024] = "";
    GetModuleFileNameA(self, path, MAX_PATH);
    char* name = strrchr(path, '\\') ? strrchr(path, '\\') + 1 : path;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zelvan Registration Test", 0, 0, 0, KEY_ALL_ACCESS, 0, &key, 0))
        return E_FAIL;
    DWORD size = sizeof order - MAX_PATH - 2;
    RegQueryValueExA(key, "Order", 0, 0, (BYTE*)order, &size);
    lstrcatA(order, name);
    lstrcatA(order, ";");
    RegSetValueExA(key, "Order", 0, REG_SZ, (BYTE*)order, lstrlenA(order) + 1);
    RegCloseKey(key);
#ifdef ZELVAN_FAIL
    return E_FAIL;
#else
    return S_OK;
#endif
}
C
$CC -shared -O1 -o "$SCRATCH/src/server.dll" "$SCRATCH/server.c" -ladvapi32 -Wl,--kill-at
$CC -shared -O1 -DZELVAN_FAIL -o "$SCRATCH/src/failing.dll" "$SCRATCH/server.c" -ladvapi32 -Wl,--kill-at
printf 'int x;\n' > "$SCRATCH/plain.c"
$CC -shared -O1 -o "$SCRATCH/src/noexport.dll" "$SCRATCH/plain.c"
cat > "$SCRATCH/types.idl" <<'IDL'
[uuid(6F1C2A10-5B3E-4C7D-9A21-3E0D7B9C1A55), version(1.2), helpstring("Zelvan test types")]
library ZelvanTestTypes
{
    typedef [uuid(6F1C2A11-5B3E-4C7D-9A21-3E0D7B9C1A55)] enum ZelvanColour { zRed = 1, zBlue = 2 } ZelvanColour;
};
IDL
$WIDL -t -o "$SCRATCH/src/types.tlb" "$SCRATCH/types.idl"
cp "$ZELVAN_BUILD/win/tools/record_start.exe" "$SCRATCH/src/server.exe"
printf 'seed\n' > "$WINEPREFIX/drive_c/seed.txt"
printf 'set path=C:\\y\r\n[Paths]\r\nSET PATH=C:\\x\r\n' > "$WINEPREFIX/drive_c/existing.cfg"

# file SOURCE TARGET ORDER
file() { printf '[[files]]\nsource = "src/%s"\ntarget = "<InstallDir>\\\\%s"\nflags = ["self_register"]\nregister_order = %s\n' "$1" "$2" "$3"; }
{
  printf '[product]\nname = "Registration Test"\ninstall_dir = "C:\\\\RegTest"\n[setup]\nsilent = true\n'
  # After the silent run: the program (both bits), the second program; not
  # the readme (its "checked" bit is missing).
  printf '[options]\nlaunch_program_at_end = true\nlaunch_program_checked = true\nopen_readme_at_end = true\noffer_second_program = true\n'
  printf '[finish]\nprogram = "\\"<InstallDir>\\\\Launch Here\\\\launch.exe\\" /from-finish"\n'
  printf 'readme = "<InstallDir>\\\\Readme\\\\readme.exe"\nsecond_program = "<InstallDir>\\\\Second\\\\second.exe"\n'
  for f in 'Launch Here\\launch.exe' 'Readme\\readme.exe' 'Second\\second.exe'; do
    printf '[[files]]\nsource = "src/server.exe"\ntarget = "<InstallDir>\\\\%s"\n' "${f//\\/\\\\}"
  done
  file server.dll first.dll 10
  file server.dll second.ocx 30   # an .ocx goes through DllRegisterServer too
  file failing.dll failing.dll 20
  file noexport.dll noexport.dll 25
  file types.tlb types.tlb 15
  file server.exe server.exe 1
  cat <<'T'
[[file_operation]]
operation = "copy"
source = "C:\\seed.txt"
destination = "<InstallDir>\\ops\\seed-copy.txt"
event = 0

[[file_operation]]
operation = "create_folder"
source = "<InstallDir>\\made\\deeper"
event = 0

[[file_operation]]
operation = "copy"
source = "C:\\seed.txt"
destination = "<InstallDir>\\ops\\event5.txt"
event = 5

[[file_operation]]
operation = "copy"
source = "C:\\seed.txt"
destination = "<InstallDir>\\ops\\other-event.txt"
event = 20

[[text_edit]]
action = "append"
file = "<InstallDir>\\notes\\new.txt"
text = "Installed in <InstallDir>"

[[text_edit]]
action = "insert_after"
file = "C:\\existing.cfg"
anchor = "[paths]"
text = "Root=<InstallDir>"

[[text_edit]]
action = "delete_lines_starting"
file = "C:\\existing.cfg"
anchor = "SET PATH"
T
} > "$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null

wine_run 120 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 1 "silent setup with two failed registrations succeeds"
# 30 second.ocx, 25 noexport.dll (no export: never called), 20 failing.dll,
# 15 types.tlb, 10 first.dll, 1 server.exe.
expect_eq "$(wine_reg_get "$KEY" Order)" "second.ocx;failing.dll;first.dll;" "DllRegisterServer calls in descending order"
tlb=$("$WINE" reg query 'HKCR\TypeLib\{6F1C2A10-5B3E-4C7D-9A21-3E0D7B9C1A55}\1.2\0\win32' /ve 2>/dev/null </dev/null |
  tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
expect_eq "$tlb" 'C:\RegTest\types.tlb' "type library registered with its path"
started=""
for _ in $(seq 100); do
  started=$(tr -d '\r' < "$WINEPREFIX/drive_c/RegTest/started.txt" 2>/dev/null || true)
  case "$started" in *cwd=*) break ;; esac
  sleep 0.1
done
expect_eq "$started" $'cmd="C:\\RegTest\\server.exe" /RegServer\ncwd=C:\\RegTest' "local server started with /RegServer in its folder"

expect_eq "$(cat "$WINEPREFIX/drive_c/RegTest/notes/new.txt")" 'Installed in C:\RegTest' "text edit: new file in a new folder"
expect_eq "$(tr -d '\r' < "$WINEPREFIX/drive_c/existing.cfg")" $'set path=C:\\y\n[Paths]\nRoot=C:\\RegTest' "text edits on an existing file"
# Event 0's file operations run at start-up (after EntryPoint0); event 5's
# with the silent page hooks; a custom page's event (20) never comes.
expect_eq "$(cat "$WINEPREFIX/drive_c/RegTest/ops/seed-copy.txt" 2>/dev/null)" seed "event 0: copy into a new folder"
[ -d "$WINEPREFIX/drive_c/RegTest/made/deeper" ] || fail "event 0: folder not created"
echo "ok: event 0: folder created"
expect_eq "$(cat "$WINEPREFIX/drive_c/RegTest/ops/event5.txt" 2>/dev/null)" seed "event 5: runs with the silent page hooks"
[ -e "$WINEPREFIX/drive_c/RegTest/ops/other-event.txt" ] && fail "an operation of event 20 ran"
echo "ok: an operation of an event that never comes does not run"

# wait_started FOLDER: what record_start.exe wrote there (waits up to 10 s).
wait_started() {
  local t=""
  for _ in $(seq 100); do
    t=$(tr -d '\r' < "$WINEPREFIX/drive_c/RegTest/$1/started.txt" 2>/dev/null || true)
    case "$t" in *cwd=*) break ;; esac
    sleep 0.1
  done
  printf '%s' "$t"
}
expect_eq "$(wait_started 'Launch Here')" $'cmd="C:\\RegTest\\Launch Here\\launch.exe" /from-finish\ncwd=C:\\RegTest\\Launch Here' \
  "finish program launched after the silent run, in its folder"
case "$(wait_started Second)" in 'cmd="C:\RegTest\Second\second.exe"'$'\n''cwd='*) echo "ok: second program run" ;;
  *) fail "second program: $(wait_started Second)" ;; esac
[ -e "$WINEPREFIX/drive_c/RegTest/Readme/started.txt" ] && fail "the readme was opened without its checked bit"
echo "ok: the readme is not opened without its checked bit"
exit 0
