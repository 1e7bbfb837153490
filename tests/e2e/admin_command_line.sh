#!/usr/bin/env bash
# The administrators' switches of the setup and the uninstaller
# (docs/command-line.md), under silent setups:
#  - /LOG=FILE lists every file installed, the registry, INI and shortcut
#    writes, a silent question with its answer, a silent input box, and the
#    exit code; /LOG
#    alone writes <temporary folder>\<exe name>.log;
#  - /D=PATH with blanks installs into PATH; an invalid one fails with the
#    destination message in the log and nothing installed;
#  - a read-only destination drive (root: a tmpfs of the test's own,
#    remounted read-only) leaves a log naming the file and the system error;
#  - [options] deployment_exit_codes: 0 success, 1602 an abort action, 1603
#    a failure, 3010 a file in use replaced at the restart; /REVERT changes
#    nothing then; without the option the codes stay 1 / 0;
#  - the uninstaller's /LOG, and its exit codes with and without the option.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
HOLD="$ZELVAN_BUILD/win/tools/holdfile.exe"
C="$WINEPREFIX/drive_c"

mkdir -p "$SCRATCH/src/sub"
for f in one two three; do printf 'file %s\n' "$f" > "$SCRATCH/src/$f.txt"; done
printf 'nested\n' > "$SCRATCH/src/sub/deep.txt"
# project NAME INSTALL-DIR [EXTRA-TOML]
project() {
  cat > "$SCRATCH/$1.toml" <<T
[product]
name = "Admin $1"
install_dir = "$2"
[options]
${3:-}
[[files]]
source = "src"
target = "<InstallDir>\\\\"
[[registry]]
root = "HKLM"
key = "Software\\\\Admin $1"
removal = 2
[[registry.values]]
name = "Installed"
type = "sz"
data = "yes"
[[ini]]
file = "<InstallDir>\\\\admin.ini"
section = "Main"
key = "Dir"
value = "<InstallDir>"
[[shortcut]]
target = "<InstallDir>\\\\one.txt"
link = "<InstallDir>\\\\One.lnk"
[[action]]
type = "question"
target = "Proceed with the copy?"
folder = "<Asked>"
phase = 3
[[action]]
type = "input"
target = "Your licence key:"
parameters = "Licence"
folder = "<Key>"
phase = 3
${4:-}
T
  "$BUILDER" "$SCRATCH/$1.toml" -o "$SCRATCH/$1.exe" >/dev/null
}
# run_full SECONDS EXE ARGS...: wine_run through exit_code.exe, so that
# WINE_RC is the whole exit code (a shell sees only its low 8 bits).
EXIT_CODE="$ZELVAN_BUILD/win/tools/exit_code.exe"
run_full() {
  local limit=$1 exe=$2; shift 2
  rm -f "$C/rc.txt"
  wine_run "$limit" "$EXIT_CODE" 'C:\rc.txt' "$(wine_path "$exe")" "$@"
  [ "$WINE_RC" = 0 ] || fail "exit_code.exe could not run $exe ($WINE_RC)"
  WINE_RC=$(tr -d '\r\n' < "$C/rc.txt")
}
log_has() {  # file pattern what
  grep -qF -- "$2" "$1" || { echo "--- $1"; cat "$1"; fail "$3: the log lacks '$2'"; }
  echo "ok: $3"
}

# ---- /LOG=FILE and /D= with blanks: a complete log, the given folder -----
project plain 'C:\\Package Default'
mkdir -p "$C/logs"
wine_run 120 "$SCRATCH/plain.exe" /SILENT '/LOG=C:\logs\plain.log' '/D=C:\Other Place\Sub Dir'
expect_eq "$WINE_RC" 1 "plain: success exit code 1 (the default convention)"
L="$C/logs/plain.log"
[ -f "$L" ] || fail "plain: no log at C:\\logs\\plain.log"
for f in one.txt two.txt three.txt 'sub\deep.txt'; do
  log_has "$L" "file: installed: C:\\Other Place\\Sub Dir\\$f" "plain: the log lists $f"
  [ -f "$C/Other Place/Sub Dir/${f//\\//}" ] || fail "plain: $f is not in the /D= folder"
done
[ ! -e "$C/Package Default" ] || fail "plain: the package's own folder was made"
expect_eq "$(grep -c '^file: installed: ' "$L")" 4 "plain: one line per installed file"
log_has "$L" "destination: from /D=: C:\\Other Place\\Sub Dir\\" "plain: the destination line"
log_has "$L" "registry: value set: Installed" "plain: the registry write"
log_has "$L" "ini: written: C:\\Other Place\\Sub Dir\\admin.ini [Main] Dir" "plain: the INI write"
log_has "$L" "shortcut: created: C:\\Other Place\\Sub Dir\\One.lnk" "plain: the shortcut"
log_has "$L" "message (silent): Proceed with the copy? -> Yes" "plain: the silent question and its answer"
log_has "$L" "input (silent): Your licence key: -> not asked, as if cancelled" "plain: the silent input box"
log_has "$L" "exit: success, exit code 1" "plain: the exit code"
expect_eq "$(wine_reg_get 'HKLM\Software\Admin plain' Installed)" yes "plain: registry value written"

# ---- the uninstaller's /LOG ----------------------------------------------
UN="$C/Other Place/Sub Dir/Uninstall.exe"
[ -f "$UN" ] || fail "plain: no uninstaller installed"
cp "$UN" "$SCRATCH/plain-uninstall.exe"
wine_run 120 'C:\Other Place\Sub Dir\Uninstall.exe' /SILENT '/LOG=C:\logs\un.log'
expect_eq "$WINE_RC" 1 "uninstaller: removed, exit code 1"
U="$C/logs/un.log"
[ -f "$U" ] || fail "uninstaller: no log"
log_has "$U" "log: read: Admin plain" "uninstaller: the log was read"
log_has "$U" "file: removed: C:\\Other Place\\Sub Dir\\two.txt" "uninstaller: a removed file"
log_has "$U" "exit: exit code 1" "uninstaller: the exit code"
for _ in $(seq 50); do [ -e "$C/Other Place/Sub Dir/one.txt" ] || break; sleep 0.1; done
[ ! -e "$C/Other Place/Sub Dir/one.txt" ] || fail "uninstaller: one.txt is still there"

# ---- /LOG alone: the default name in the temporary folder ---------------
project dflt 'C:\\Default Log'
cp "$SCRATCH/dflt.exe" "$SCRATCH/admin-default.exe"
wine_run 120 "$SCRATCH/admin-default.exe" /SILENT /log
expect_eq "$WINE_RC" 1 "default log: success"
D=$(find "$C/users" -iname 'admin-default.log' 2>/dev/null | head -1)
[ -n "$D" ] || fail "default log: no admin-default.log in the temporary folder"
case "$D" in *[Tt]emp/admin-default.log) ;; *) fail "default log: $D is not in the temporary folder" ;; esac
log_has "$D" "file: installed: C:\\Default Log\\one.txt" "default log: lists the files"

# ---- an invalid /D=: the destination message, nothing installed ---------
project invalid 'C:\\Invalid Default'
for d in 'Q:\Nowhere|The drive of the destination folder does not exist' \
         'relative\folder|must be a full path' \
         'C:\Two\\Slashes|two backslashes in a row' \
         'C:\Bad<Name|not allowed in a folder name'; do
  arg=${d%%|*}; text=${d#*|}
  rm -f "$C/logs/invalid.log"
  wine_run 120 "$SCRATCH/invalid.exe" /SILENT '/LOG=C:\logs\invalid.log' "/D=$arg"
  expect_eq "$WINE_RC" 0 "invalid /D=$arg: failure exit code"
  log_has "$C/logs/invalid.log" "$text" "invalid /D=$arg: the destination message is logged"
  log_has "$C/logs/invalid.log" "destination: refused: $arg" "invalid /D=$arg: refused"
  ! grep -q '^file: installed' "$C/logs/invalid.log" || fail "invalid /D=$arg: a file was installed"
  [ ! -e "$C/Invalid Default" ] || fail "invalid /D=$arg: the default folder was made"
done

# ---- deployment exit codes ------------------------------------------------
project deploy 'C:\\Deploy Place' 'deployment_exit_codes = true
replace_in_use_at_restart = true'
run_full 120 "$SCRATCH/deploy.exe" /SILENT
expect_eq "$WINE_RC" 0 "deployment: success is 0"
"$BUILDER" inspect "$SCRATCH/deploy.exe" > "$SCRATCH/deploy.inspect"
grep -q 'deployment exit codes: yes' "$SCRATCH/deploy.inspect" || fail "inspect does not show the option"
"$BUILDER" inspect "$SCRATCH/plain.exe" > "$SCRATCH/plain.inspect"
grep -q 'deployment exit codes: no' "$SCRATCH/plain.inspect" || fail "inspect shows the option on plain"
echo "ok: inspect shows the build option"
run_full 120 "$SCRATCH/deploy.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 0 "deployment: success is 0 with /REVERT too"
run_full 120 "$SCRATCH/deploy.exe" /SILENT '/D=Q:\Nowhere'
expect_eq "$WINE_RC" 1603 "deployment: a failure is 1603"
# A file held open: replaced at the next restart, 3010.
mkdir -p "$C/hold"; rm -f "$C/hold/"*
"$WINE" "$HOLD" none 'C:\Deploy Place\two.txt' 'C:\hold\ready' 'C:\hold\stop' 60 </dev/null &
holder=$!
for _ in $(seq 100); do [ -e "$C/hold/ready" ] && break; sleep 0.1; done
[ -e "$C/hold/ready" ] || fail "holdfile did not start"
run_full 120 "$SCRATCH/deploy.exe" /SILENT '/LOG=C:\logs\deploy-restart.log'
touch "$C/hold/stop"; wait "$holder" || true
expect_eq "$WINE_RC" 3010 "deployment: a restart needed is 3010"
log_has "$C/logs/deploy-restart.log" "file: in use, replaced at the next restart: C:\\Deploy Place\\two.txt" \
  "deployment: the file in use is logged"
log_has "$C/logs/deploy-restart.log" "exit: success, exit code 3010" "deployment: 3010 logged"
# The uninstaller of a deployment build: 0 when removed; 1 without the option.
cp "$C/Deploy Place/Uninstall.exe" "$SCRATCH/deploy-uninstall.exe"
run_full 120 "$C/Deploy Place/Uninstall.exe" /SILENT
expect_eq "$WINE_RC" 0 "deployment uninstaller: removed is 0"
# An abort action: cancelled, 1602.
project abort 'C:\\Abort Place' 'deployment_exit_codes = true' '[[action]]
type = "abort"
phase = 11'
run_full 120 "$SCRATCH/abort.exe" /SILENT '/LOG=C:\logs\abort.log'
expect_eq "$WINE_RC" 1602 "deployment: an abort action is 1602"
log_has "$C/logs/abort.log" "action: abort" "abort: logged"
log_has "$C/logs/abort.log" "rollback: done" "abort: the rollback is logged"
# The rollback's uninstaller is of the deployment build too, but the setup
# started it: it answers 1 (removed), the code the setup reads.
tr -d '\r' < "$C/logs/abort.log" | grep -E '^uninstaller: .* /SILENT /NOREMOVE - exit code 1$' >/dev/null ||
  { cat "$C/logs/abort.log"; fail "abort: the rollback's uninstaller did not answer 1"; }
echo "ok: abort: the rollback's uninstaller answers in the setup's convention"
log_has "$C/logs/abort.log" "exit: cancelled, exit code 1602" "abort: the exit code is logged"
[ ! -e "$C/Abort Place/one.txt" ] || fail "abort: one.txt was not rolled back"
# The same abort without the option: the failure code 0.
project abort0 'C:\\Abort Zero' '' '[[action]]
type = "abort"
phase = 11'
run_full 120 "$SCRATCH/abort0.exe" /SILENT
expect_eq "$WINE_RC" 0 "no option: an abort action is 0"

# ---- a read-only destination drive: the file and the system error --------
mnt="$SCRATCH/drive-e"
mkdir -p "$mnt"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m,mode=0777 zelvan-admin "$mnt" 2>/dev/null; then
  at_exit "umount '$mnt' 2>/dev/null || umount -l '$mnt' 2>/dev/null"
  ln -s "$mnt" "$WINEPREFIX/dosdevices/e:"
  mkdir -p "$mnt/RO"
  mount -o remount,ro "$mnt"
  # The destination on the read-only drive: its folder cannot be made.
  project readonly 'E:\\RO\\Product'
  wine_run 120 "$SCRATCH/readonly.exe" /SILENT '/LOG=C:\logs\ro.log'
  expect_eq "$WINE_RC" 0 "read-only destination: failure exit code"
  R="$C/logs/ro.log"
  grep -E '^folder: cannot create E:\\RO\\Product system error [0-9]+: [A-Za-z]' "$R" >/dev/null ||
    { cat "$R"; fail "read-only destination: the folder and the system error are not named"; }
  echo "ok: read-only destination: $(grep -m1 '^folder: ' "$R")"
  log_has "$R" "rollback: done" "read-only destination: the rollback is logged"
  log_has "$R" "exit: failure, exit code 0" "read-only destination: the exit code is logged"
  # One file of a product in C: goes to the read-only drive's existing
  # folder: the file phase names that file and the system error, after
  # the files before it were installed.
  printf 'on the read-only drive\n' > "$SCRATCH/ro.txt"
  project rofile 'C:\\RO File Product' '' '[[variable]]
name = "<ReadOnlyDrive>"
value = "E:\\RO"
[[files]]
source = "ro.txt"
target = "<ReadOnlyDrive>\\ro.txt"'
  wine_run 120 "$SCRATCH/rofile.exe" /SILENT '/LOG=C:\logs\rofile.log'
  expect_eq "$WINE_RC" 0 "read-only file: failure exit code"
  R="$C/logs/rofile.log"
  log_has "$R" "file: installed: C:\RO File Product\one.txt" "read-only file: the files before it are listed"
  grep -E '^file: failed .*E:\\RO\\ro\.txt' "$R" >/dev/null || { cat "$R"; fail "read-only file: the file is not named"; }
  grep -E 'system error [0-9]+: [A-Za-z]' "$R" >/dev/null || { cat "$R"; fail "read-only file: no system error text"; }
  echo "ok: read-only file: $(grep -m1 '^file: failed' "$R"); $(grep -m1 -o 'system error [0-9]*: .*' "$R")"
  log_has "$R" "rollback: done" "read-only file: the rollback is logged"
  [ ! -e "$C/RO File Product/one.txt" ] || fail "read-only file: one.txt was not rolled back"
else
  echo "notice: no tmpfs mount (not root or no permission): the read-only case is skipped"
fi
