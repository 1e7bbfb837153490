#!/usr/bin/env bash
# Single instance: while an installer of the product runs (a stand-in that
# holds the mutex and a minimised "ZelvanInstaller" window with the setup's
# window title), a setup of that product ends with failure and brings the
# window to the front. Product names that differ only in characters that
# become '_' share the mutex. Two real setups of one product started
# together: the second ends with failure while the first waits at its
# confirmation question.
source "$(dirname "$0")/../lib/e2e.sh"
xvfb_start
wine_fresh_prefix "$TEST_NAME"

HOLDER="$ZELVAN_BUILD/win/tools/instance_holder.exe"
cp "$HOLDER" "$SCRATCH/holder.exe"
echo x > "$SCRATCH/app.txt"

project() {  # file product-name [setup section]
  cat > "$SCRATCH/$1" <<T
[product]
name = "$2"
window_title = "Demo Installer Window"
install_dir = "C:\\\\Demo"
${3:-}

[[files]]
source = "app.txt"
target = "<InstallDir>\\\\app.txt"
T
  "$BUILDER" "$SCRATCH/$1" -o "$SCRATCH/${1%.toml}.exe" >/dev/null
}

wait_for() {  # file seconds
  local i
  for i in $(seq $(( $2 * 10 ))); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}

# The name "A:B<C>" becomes "A_B_C_": the holder takes the mutex of "A?B|C*".
project colon.toml 'A:B<C>'
"$WINE" "$SCRATCH/holder.exe" 'A_B_C__inst_m' "Demo Installer Window" </dev/null >/dev/null 2>&1 &
wait_for "$SCRATCH/holder.exe.ready" 20 || fail "the stand-in did not start"
wine_run 60 "$SCRATCH/colon.exe" /SILENT
expect_eq "$WINE_RC" 0 "a second installer of the product ends with failure"
wait_for "$SCRATCH/holder.exe.front" 10 || fail "the running installer's window was not brought to the front"
echo "ok: the running installer's window came to the front"
[ ! -e "$WINEPREFIX/drive_c/Demo" ] || fail "the second installer installed something"

# Another product name is not excluded.
project other.toml 'Other Product'
wine_run 60 "$SCRATCH/other.exe" /SILENT
expect_eq "$WINE_RC" 1 "another product installs meanwhile"
rm -rf "$WINEPREFIX/drive_c/Demo"

# Two real setups: the first waits at its confirmation question.
project confirm.toml 'Twice' '[options]
confirm_at_startup = true'
"$WINE" "$SCRATCH/confirm.exe" </dev/null >/dev/null 2>&1 &
sleep 3  # past its single-instance check, waiting at the question
wine_run 60 "$SCRATCH/confirm.exe" /SILENT
expect_eq "$WINE_RC" 0 "the second of two setups of one product ends with failure"
[ ! -e "$WINEPREFIX/drive_c/Demo" ] || fail "the second setup installed something"
