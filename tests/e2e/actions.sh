#!/usr/bin/env bash
# The wizard actions in silent setups:
#  - set-variable actions of phases 0 to 10 leave a trail that the installed
#    registry value shows in phase order (all before the install); a
#    question answers Yes (1); an input box is not shown and leaves its
#    variable as it was; a message box does not block; a variable name is
#    used as written, not expanded; a failing condition skips its action;
#  - run-program actions of phases 11, 12 and 13 start the installed
#    record_start.exe (so after the install) with their command lines and
#    working folders, a phase's actions before its file operations; a bare
#    program name runs without a working folder; open actions (owned and
#    unowned) start a program through the shell;
#  - an abort action of phase 11, after the whole run, ends the setup with
#    the failure code and leaves the prefix as before, without flag bit 0
#    (the phase-13 action does not run) and with it (it runs first); INI
#    entries and text edits in files that existed before are taken back.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/fault.sh"
wine_fresh_prefix "$TEST_NAME"
KEY='HKCU\Software\Zelvan Actions'
DEST="$WINEPREFIX/drive_c/Actions Test"
TOOL="$ZELVAN_BUILD/win/tools/record_start.exe"
mkdir -p "$SCRATCH/src" "$SCRATCH/outside" "$SCRATCH/pkg"
cp "$TOOL" "$SCRATCH/src/record_start.exe"
cp "$TOOL" "$SCRATCH/outside/record_start.exe"   # outside the prefix: not in its snapshot
cp "$TOOL" "$SCRATCH/pkg/record_start.exe"       # beside the setup: found by its bare name
OUTSIDE=$(wine_path "$SCRATCH/outside/record_start.exe")
lines() { tr -d '\r' < "$1"; }

# ---- values: phases 0 to 10 before the install ---------------------------
{
  cat <<'T'
[product]
name = "Zelvan Actions"
install_dir = "C:\\Actions Test"

[[files]]
source = "src/record_start.exe"
target = "<InstallDir>\\bin\\record_start.exe"
[[files]]
source = "src/record_start.exe"
target = "<InstallDir>\\shell\\record_start.exe"

[[variable]]
name = "<Typed>"
value = "as before"
[[variable]]
name = "<Alias>"
value = "<Redirected>"
[[variable]]
name = "<Skipped>"
value = "not asked"

[[registry]]
root = "HKCU"
key = "Software\\Zelvan Actions"
removal = 2
  [[registry.values]]
  name = "Trail"
  data = "<Trail>"
  [[registry.values]]
  name = "Asked"
  data = "<Asked>"
  [[registry.values]]
  name = "Typed"
  data = "<Typed>"
  [[registry.values]]
  name = "Skipped"
  data = "<Skipped>"
  [[registry.values]]
  name = "Redirected"
  data = "[<Redirected>]"

[[ini]]
file = "<InstallDir>\\actions.ini"
section = "Actions"
key = "Greeting"
value = "<Greeting>"

[[action]]
type = "set_variable"
target = "<Trail>"
parameters = "p0"
phase = 0
[[action]]
type = "set_variable"
target = "<Greeting>"
parameters = "hello to <InstallDir>"
phase = 0
[[action]]
type = "message"
target = "A message<\n>that nobody sees"
parameters = "Silent"
phase = 2
[[action]]
type = "question"
target = "Go on?"
folder = "<Asked>"
phase = 3
[[action]]
type = "question"
target = "Only on Windows 95"
folder = "<Skipped>"
phase = 3
condition = { os = ["95"] }
[[action]]
type = "input"
target = "Your name:"
parameters = "Name"
folder = "<Typed>"
phase = 6
[[action]]
type = "set_variable"
target = "<Alias>"
parameters = "direct"
phase = 9

# run-program actions after the install; the file operation of phase 12
# copies the record as phase 12's actions left it
[[action]]
type = "run"
target = "<InstallDir>\\bin\\record_start.exe"
parameters = "p11 <Asked>   "
phase = 11
[[action]]
type = "run"
target = "<InstallDir>\\bin\\record_start.exe"
parameters = "p12"
folder = "<InstallDir>"
phase = 12
repeat = 1
[[action]]
type = "run"
target = "record_start.exe"
parameters = "bare"
phase = 12
[[action]]
type = "open"
target = "<InstallDir>\\shell\\record_start.exe"
parameters = "owned"
folder = "<InstallDir>"
phase = 12
[[action]]
type = "open_unowned"
target = "<InstallDir>\\shell\\record_start.exe"
parameters = "unowned"
phase = 13
[[action]]
type = "run"
target = "<InstallDir>\\bin\\record_start.exe"
parameters = "p13"
phase = 13
repeat = 1
[[file_operation]]
operation = "copy"
source = "<InstallDir>\\bin\\started.txt"
destination = "<InstallDir>\\after12.txt"
event = 12
T
  # The phase trail: phase k appends ",pk".
  for k in 1 2 3 4 5 6 7 8 9 10; do
    printf '[[action]]\ntype = "set_variable"\ntarget = "<Trail>"\nparameters = "<Trail>,p%d"\nphase = %d\n' "$k" "$k"
  done
} > "$SCRATCH/values.toml"
"$BUILDER" "$SCRATCH/values.toml" -o "$SCRATCH/pkg/values.exe" >/dev/null
"$BUILDER" inspect "$SCRATCH/pkg/values.exe" > "$SCRATCH/values.inspect"
grep -q 'type 6 target "record_start.exe" parameters "bare"' "$SCRATCH/values.inspect" ||
  fail "the package does not carry the actions: $(grep -A3 actions "$SCRATCH/values.inspect")"

# The abort packages: files, a registry value and an INI entry, and an
# uninstaller (the rollback after the log was written runs it).
abort_project() {  # name flag-line
  cat <<T
[product]
name = "Zelvan Abort $1"
install_dir = "C:\\\\Abort $1"

[[files]]
source = "src/record_start.exe"
target = "<InstallDir>\\\\bin\\\\tool.exe"

[[registry]]
root = "HKLM"
key = "Software\\\\Zelvan Abort $1"
removal = 2
  [[registry.values]]
  name = "Installed"
  data = "yes"

[[ini]]
file = "<InstallDir>\\\\abort.ini"
section = "A"
key = "B"
value = "c"
# A second entry finds the file the first one made: the rollback deletes it,
# so no copy of it may be put back.
[[ini]]
file = "<InstallDir>\\\\abort.ini"
section = "A"
key = "D"
value = "e"

# Files that exist before the run: the abort must put them back as they were
# (two changes to each, so a second copy taken after the first change would
# put back the changed file).
[[ini]]
file = "C:\\\\Kept\\\\existing.ini"
section = "Old"
key = "Keep"
value = "changed by $1"
[[ini]]
file = "C:\\\\Kept\\\\existing.ini"
section = "New $1"
key = "Added"
value = "yes"
[[text_edit]]
action = "replace"
file = "C:\\\\Kept\\\\notes.txt"
anchor = "first"
text = "replaced by $1"
[[text_edit]]
action = "append"
file = "C:\\\\Kept\\\\notes.txt"
text = "appended by $1"

# This one shows that phase 11 comes after the install: its working folder
# must exist for it to start.
[[action]]
type = "run"
target = '$OUTSIDE'
parameters = "p11-$1"
folder = "<InstallDir>\\\\bin"
phase = 11
[[action]]
type = "abort"
phase = 11
$2
[[action]]
type = "run"
target = '$OUTSIDE'
parameters = "after-abort-$1"
phase = 11
[[action]]
type = "run"
target = '$OUTSIDE'
parameters = "p13-$1"
phase = 13
repeat = 1
T
}
abort_project plain "" > "$SCRATCH/plain.toml"
abort_project finish "finish_actions_first = true" > "$SCRATCH/finish.toml"
"$BUILDER" "$SCRATCH/plain.toml" -o "$SCRATCH/plain.exe" >/dev/null
"$BUILDER" "$SCRATCH/finish.toml" -o "$SCRATCH/finish.exe" >/dev/null

# ---- (c) abort actions of phase 11 ----------------------------------------
KEPT="$WINEPREFIX/drive_c/Kept"
mkdir -p "$KEPT"
printf '[Old]\r\nKeep=1\r\n' > "$KEPT/existing.ini"
printf 'first line\r\nsecond line\r\n' > "$KEPT/notes.txt"
snapshot "$SCRATCH/before.snap"
started="$SCRATCH/outside/started.txt"
for name in plain finish; do
  rm -f "$started"
  wine_run 60 "$SCRATCH/$name.exe" /SILENT
  expect_eq "$WINE_RC" 0 "abort of phase 11 ($name): the failure exit code"
  got=$(lines "$started" | grep '^cmd=' | sed 's/^cmd=.*record_start.exe" //' | tr '\n' ' ')
  if [ $name = plain ]; then want="p11-plain "; else want="p11-finish p13-finish "; fi
  expect_eq "$got" "$want" "abort ($name): the actions that ran, in order"
  grep -qx 'cwd=C:\\Abort '$name'\\bin' <(lines "$started") ||
    fail "abort ($name): phase 11 did not find the installed folder: $(lines "$started")"
  wait_gone "$WINEPREFIX/drive_c/Abort $name" 15 || fail "abort ($name): the product folder is still there: $(find "$WINEPREFIX/drive_c/Abort $name")"
done
# (one snapshot for both runs: whatever either left is in it; it holds the
# existing INI and text files)
expect_unchanged "$SCRATCH/before.snap" "abort of phase 11, with and without flag bit 0"
kept=$(find "$WINEPREFIX/drive_c/users" -ipath '*/temp/*' -name '*.kept')
expect_eq "$kept" "" "abort: no copy of an existing file is left in the temporary folder"

# ---- (a), (b) the values package -------------------------------------------
cd "$SCRATCH"  # the current folder, not the setup's
wine_run 60 "$SCRATCH/pkg/values.exe" /SILENT
cd - >/dev/null
expect_eq "$WINE_RC" 1 "silent setup with actions"
expect_eq "$(wine_reg_get "$KEY" Trail)" "p0,p1,p2,p3,p4,p5,p6,p7,p8,p9,p10" "phases 0 to 10 in order, before the registry phase"
expect_eq "$(wine_reg_get "$KEY" Asked)" "1" "a silent question answers Yes: 1"
expect_eq "$(wine_reg_get "$KEY" Typed)" "as before" "a silent input box is not shown and leaves its variable"
expect_eq "$(wine_reg_get "$KEY" Skipped)" "not asked" "a failing condition skips the question"
expect_eq "$(wine_reg_get "$KEY" Redirected)" "[<Redirected>]" "a variable name is used as written (not expanded)"
grep -qxF 'Greeting=hello to C:\Actions Test' <(lines "$DEST/actions.ini") || fail "INI entry: $(lines "$DEST/actions.ini")"
echo "ok: the INI entry holds the value set at phase 0"

record=$(lines "$DEST/bin/started.txt")
want='cmd="C:\Actions Test\bin\record_start.exe" p11 1
cwd=C:\Actions Test\bin
cmd="C:\Actions Test\bin\record_start.exe" p12
cwd=C:\Actions Test
cmd="C:\Actions Test\bin\record_start.exe" p13
cwd=C:\Actions Test\bin'
expect_eq "$record" "$want" "run actions of phases 11, 12, 13: command lines (trailing blanks gone) and folders"
expect_eq "$(lines "$DEST/after12.txt" | grep -c '^cmd=')" 2 "phase 12's file operation ran after its actions"
here=$(wine_path "$SCRATCH")
expect_eq "$(lines "$SCRATCH/pkg/started.txt" | tr '\n' ' ')" "cmd=\"record_start.exe\" bare cwd=$here " \
  "a bare program name runs (found beside the setup) in the setup's current folder: no working folder given"
# Programs started through the shell run on their own; on a loaded
# machine they may take seconds to write their line.
for _ in $(seq 300); do
  [ "$(lines "$DEST/shell/started.txt" 2>/dev/null | grep -c '^cmd=')" = 2 ] && break
  sleep 0.1
done
shell=$(lines "$DEST/shell/started.txt" | paste -d' ' - - | sort)
want="cmd=\"C:\\Actions Test\\shell\\record_start.exe\" owned cwd=C:\\Actions Test
cmd=\"C:\\Actions Test\\shell\\record_start.exe\" unowned cwd=$here"
expect_eq "$shell" "$want" "open actions start the program through the shell, owned with its folder and unowned without"
