#!/usr/bin/env bash
# A second installation of an installed product, silent: the installed
# uninstaller (a probe that records its command line and folder and exits
# with the code in probe_exit.txt) runs with "/SILENT /NOREMOVE" in its own
# folder; on exit code 1 its file is deleted and the new installation writes
# a fresh one. An update package without an installed copy falls back to a
# full installation with <IsUpdate> 0, or ends with failure without the
# fallback. An "AutorunCommand" value runs instead of the setup.
source "$(dirname "$0")/../lib/e2e.sh"
xvfb_start
wine_fresh_prefix "$TEST_NAME"

PROBE="$ZELVAN_BUILD/win/tools/log_probe.exe"
cp "$PROBE" "$SCRATCH/uninst.exe"
D="$WINEPREFIX/drive_c/SecondDemo"
KEY='HKLM\Software\Zelvan Test\Second Demo'

project() {  # file content [extra sections]
  echo "$2" > "$SCRATCH/app.txt"
  cat > "$SCRATCH/$1" <<T
[product]
name = "Second Demo"
install_dir = "C:\\\\SecondDemo"
registry_root = "HKLM"
registry_key = "Software\\\\Zelvan Test\\\\Second Demo"
version_value = "Version"
uninstaller = "<InstallDir>\\\\uninst.exe"

[resources]
uninstaller = "uninst.exe"

[[files]]
source = "app.txt"
target = "<InstallDir>\\\\app.txt"

[[registry]]
root = "HKLM"
key = "Software\\\\Zelvan Test\\\\Second Demo"
  [[registry.values]]
  name = "Version"
  data = "1.0"
  [[registry.values]]
  name = "Uninstaller"
  data = "C:\\\\SecondDemo\\\\uninst.exe"
  [[registry.values]]
  name = "IsUpdate"
  data = "<IsUpdate>"
${3:-}
T
}

# --- first installation -------------------------------------------------
project p1.toml "first"
"$BUILDER" "$SCRATCH/p1.toml" -o "$SCRATCH/setup1.exe" >/dev/null
wine_run 120 "$SCRATCH/setup1.exe" /SILENT
expect_eq "$WINE_RC" 1 "first installation succeeds"
[ ! -e "$D/uninst.exe.cmdline" ] || fail "first installation ran an uninstaller"
# The installed uninstaller: the one the first installation wrote (once the
# install run writes it), else put in place here.
[ -f "$D/uninst.exe" ] || cp "$PROBE" "$D/uninst.exe"
expect_eq "$(wine_reg_get "$KEY" Version)" "1.0" "the product key is written"

# --- second installation: the old uninstaller removes (exit code 1) -----
printf 'OLD-UNINSTALLER-MARK' >> "$D/uninst.exe"
echo 1 > "$D/probe_exit.txt"
project p2.toml "second"
"$BUILDER" "$SCRATCH/p2.toml" -o "$SCRATCH/setup2.exe" >/dev/null
wine_run 120 "$SCRATCH/setup2.exe" /SILENT
expect_eq "$WINE_RC" 1 "second installation succeeds"
expect_eq "$(cat "$D/uninst.exe.cmdline")" '"C:\SecondDemo\uninst.exe" /SILENT /NOREMOVE' \
  "the old uninstaller ran with /SILENT /NOREMOVE"
expect_eq "$(cat "$D/uninst.exe.cwd")" 'C:\SecondDemo' "it ran in its own folder"
tail -c 20 "$D/uninst.exe.copy" | grep -q OLD-UNINSTALLER-MARK || fail "the probe that ran was not the old uninstaller"
# Deleted on exit code 1; an install run that writes its uninstaller puts a
# new one (without the mark) there.
if [ -f "$D/uninst.exe" ] && tail -c 200 "$D/uninst.exe" | grep -q OLD-UNINSTALLER-MARK; then
  fail "exit code 1: the old uninstaller's file was not deleted"
fi
echo "ok: exit code 1: the old uninstaller's file was deleted"
expect_eq "$(tr -d '\r\n' < "$D/app.txt")" "second" "the new installation is in place"

# --- not silent: the question (the probe answers Cancel: the setup ends) --
BOXES="$ZELVAN_BUILD/win/tools/message_box_probe.exe"
ask() {  # exe -> the question's text in ASKED, the setup's exit code in ASK_RC
  rm -f "$D/uninst.exe.cmdline"
  set +e
  timeout 60 "$WINE" "$1" </dev/null & local pid=$!
  ASKED=$(timeout 60 "$WINE" "$BOXES" "Second Demo Setup" 30 </dev/null | tr -d '\r')
  wait $pid; ASK_RC=$?
  set -e
}
ask "$SCRATCH/setup2.exe"
expect_eq "$ASKED" "Second Demo is already installed on your system. It is highly recommended to uninstall the application before re-installing. Do you want to uninstall Second Demo before re-installing?" \
  "not silent: the built-in question names the product twice"
expect_eq "$ASK_RC" 0 "Cancel ends the setup with failure"
[ ! -e "$D/uninst.exe.cmdline" ] || fail "Cancel: the uninstaller ran"
project p3.toml "third" '[[variable]]
name = "<__Internal_AlreadyInstalled__>"
value = "Remove %s first?<\\n>(%s)"'
"$BUILDER" "$SCRATCH/p3.toml" -o "$SCRATCH/setup3.exe" >/dev/null
ask "$SCRATCH/setup3.exe"
expect_eq "$ASKED" "$(printf 'Remove Second Demo first?\n(Second Demo)')" "the question from the variable, <\\n> a line feed"
project p4.toml "fourth" '[[variable]]
name = "<__Internal_AlreadyInstalled__>"
value = "%s %s %s"'
"$BUILDER" "$SCRATCH/p4.toml" -o "$SCRATCH/setup4.exe" >/dev/null
ask "$SCRATCH/setup4.exe"
case "$ASKED" in "Second Demo is already installed"*) echo "ok: three '%': the built-in question";;
  *) fail "a variable text with three '%' was used: '$ASKED'";; esac

# --- exit code 0 (not removed), silent: the setup goes on over it -------
rm -f "$D/uninst.exe.cmdline"
[ -f "$D/uninst.exe" ] || cp "$PROBE" "$D/uninst.exe"
echo 0 > "$D/probe_exit.txt"
wine_run 120 "$SCRATCH/setup2.exe" /SILENT
expect_eq "$WINE_RC" 1 "exit code 0 in silent mode: the installation goes on"
[ -f "$D/uninst.exe.cmdline" ] || fail "exit code 0: the uninstaller did not run"
[ -f "$D/uninst.exe" ] || fail "exit code 0: the uninstaller's file must stay"
echo "ok: exit code 0: the file stays and the installation goes on"

# --- update packages without an installed copy --------------------------
KEY2='HKLM\Software\Zelvan Test\Update Demo'
update_project() {  # file fallback
  cat > "$SCRATCH/$1" <<T
[product]
name = "Update Demo"
version = "2.0"
install_dir = "C:\\\\UpdateDemo"
registry_root = "HKLM"
registry_key = "Software\\\\Zelvan Test\\\\Update Demo"
version_value = "Version"

[update]
from = "1.0"
fallback_to_full_install = $2

[[files]]
source = "app.txt"
target = "<InstallDir>\\\\app.txt"

[[registry]]
root = "HKLM"
key = "Software\\\\Zelvan Test\\\\Update Demo"
  [[registry.values]]
  name = "IsUpdate"
  data = "<IsUpdate>"
T
}
update_project u0.toml false
"$BUILDER" "$SCRATCH/u0.toml" -o "$SCRATCH/update0.exe" >/dev/null
wine_run 120 "$SCRATCH/update0.exe" /SILENT
expect_eq "$WINE_RC" 0 "update without installation and without fallback fails"
[ ! -e "$WINEPREFIX/drive_c/UpdateDemo" ] || fail "the refused update installed something"

update_project u1.toml true
"$BUILDER" "$SCRATCH/u1.toml" -o "$SCRATCH/update1.exe" >/dev/null
wine_run 120 "$SCRATCH/update1.exe" /SILENT
expect_eq "$WINE_RC" 1 "update without installation, with fallback: a full installation"
expect_eq "$(wine_reg_get "$KEY2" IsUpdate)" "0" "<IsUpdate> reads 0 after the fallback"
[ -f "$WINEPREFIX/drive_c/UpdateDemo/app.txt" ] || fail "the fallback installed no files"

# Installed 0.9 is below the supported range: refused, nothing changed.
wine_reg_set "$KEY2" Version REG_SZ 0.9
rm -rf "$WINEPREFIX/drive_c/UpdateDemo"
wine_run 120 "$SCRATCH/update0.exe" /SILENT
expect_eq "$WINE_RC" 0 "update of version 0.9 (range 1.0 .. 2.0) is refused"
[ ! -e "$WINEPREFIX/drive_c/UpdateDemo" ] || fail "the refused update installed something"
wine_reg_set "$KEY2" Version REG_SZ 1.5
wine_run 120 "$SCRATCH/update0.exe" /SILENT
expect_eq "$WINE_RC" 1 "update of version 1.5 succeeds"
expect_eq "$(wine_reg_get "$KEY2" IsUpdate)" "1" "<IsUpdate> reads 1 for a real update"

# --- AutorunCommand runs instead of the setup ---------------------------
cp "$PROBE" "$WINEPREFIX/drive_c/autorun.exe"
echo 1 > "$WINEPREFIX/drive_c/probe_exit.txt"
wine_reg_set "$KEY" AutorunCommand REG_SZ 'C:\autorun.exe'
rm -f "$D/uninst.exe.cmdline"
wine_run 120 "$SCRATCH/setup2.exe" /SILENT
expect_eq "$WINE_RC" 0 "with an AutorunCommand the setup ends with failure"
for i in $(seq 50); do [ -f "$WINEPREFIX/drive_c/autorun.exe.cmdline" ] && break; sleep 0.1; done
expect_eq "$(cat "$WINEPREFIX/drive_c/autorun.exe.cmdline")" '"C:\autorun.exe"' "the command ran, quoted"
[ ! -e "$D/uninst.exe.cmdline" ] || fail "the setup went on after starting the autorun command"
