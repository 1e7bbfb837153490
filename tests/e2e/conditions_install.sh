#!/usr/bin/env bash
# File entries whose conditions name system values, variables and literals,
# installed by a silent setup under Wine posed as Windows XP on a display:
# exactly the entries whose conditions hold on this machine are installed.
# The expected values come from the kernel (/proc/meminfo, /proc/cpuinfo)
# and the X server, not from the runtime.
source "$(dirname "$0")/../lib/e2e.sh"
wine_fresh_prefix "$TEST_NAME"
xvfb_start
wine_pose winxp

# What the machine is, as Linux and the X server tell it.
kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
ram=$(( (kb * 1024) >> 20 )); (( ram % 2 )) && ram=$((ram + 1))
# The time-stamp counter runs at the nominal clock of the model name where
# there is one ("@ 2.00GHz"); "cpu MHz" is the current clock of a core.
mhz=$(awk -F'@ ' '/^model name/ && /GHz/ {printf "%d", $2 * 1000; exit}' /proc/cpuinfo)
[ -n "$mhz" ] || mhz=$(awk -F: '/^cpu MHz/ {printf "%d", $2; exit}' /proc/cpuinfo)
has_mmx=0; grep -qw mmx <(grep -m1 '^flags' /proc/cpuinfo) && has_mmx=1
xinfo=$(xdpyinfo)
xres=$(awk '/dimensions:/ {split($2, d, "x"); print d[1]; exit}' <<<"$xinfo")
echo "machine: RAM $ram MB (MemTotal $kb kB), $mhz MHz, MMX $has_mmx, screen width $xres"

# name|conditions|installed (1) or not (0)
cases=(
  "ram_equal|compare = [[\"<RAM>\", \"==\", \"$ram\"]]|1"
  "ram_more|compare = [[\"<RAM>\", \">\", \"$ram\"]]|0"
  "mmx|compare = [[\"<CPUFlags>\", \"&\", \"8388608\"]]|$has_mmx"
  "tsc|compare = [[\"<CPUFlags>\", \"&\", \"16\"]]|1"
  # The tick-count estimate is coarse when Wine runs many tests at once (its
  # priority boost does not reach the Linux scheduler): half to one and a
  # half times the clock still catches a wrong unit or a wrong formula.
  "speed_near|compare = [[\"<CPUSpeed>\", \">\", \"$((mhz / 2))\"], [\"<CPUSpeed>\", \"<\", \"$((mhz * 3 / 2))\"]]|1"
  "speed_double|compare = [[\"<CPUSpeed>\", \">\", \"$((mhz * 2))\"]]|0"
  "directx9|compare = [[\"<DirectXVer>\", \">=\", \"589824\"]]|1"
  "directx10|compare = [[\"<DirectXVer>\", \">=\", \"655360\"]]|0"
  "screen|compare = [[\"<CurXRes>\", \"==\", \"$xres\"], [\"<CurBPP>\", \">=\", \"8\"]]|1"
  "xp_build|compare = [[\"<OSBuild>\", \"==\", \"2600\"]]|1"
  "edition|compare = [[\"<Edition>\", \"==\", \"Pro\"]]|1"
  "edition_case|compare = [[\"<Edition>\", \"==\", \"pro\"]]|0"
  "edition_contains|compare = [[\"<Edition>\", \"contains\", \"\\\"RO\\\"\"]]|1"
  "literal_contains|compare = [[\"\\\"Program Files\\\"\", \"contains\", \"\\\"files\\\"\"]]|1"
  "literal_equal|compare = [[\"\\\"Program Files\\\"\", \"==\", \"\\\"files\\\"\"]]|0"
  "bound_name|compare = [[\"<InstallDir>\", \"==\", \"C:\\\\\\\\Other\"]]|1"
  "count_signed|compare = [[\"<Count>\", \"<\", \"-1\"]]|1"
  "count_less|compare = [[\"<Count>\", \"<\", \"-3\"]]|0"
  "count_bits|compare = [[\"<Count>\", \"&\", \"2\"]]|1"
  "any_one|match = \"any\", compare = [[\"1\", \"==\", \"2\"], [\"<RAM>\", \"==\", \"$ram\"]]|1"
  "all_one|compare = [[\"1\", \"==\", \"2\"], [\"<RAM>\", \"==\", \"$ram\"]]|0"
  "os_xp|os = [\"xp\"]|1"
  "os_2000|os = [\"2000\"], compare = [[\"1\", \"==\", \"1\"]]|0"
  "os_any_nt|os = [\"nt\"]|1"
  "os_any_9x|os = [\"9x\"]|0"
)

mkdir -p "$SCRATCH/src"
{
  cat <<'T'
[product]
name = "Condition Test"
install_dir = "<ProgramFiles>\\Zelvan Conditions"

[[variable]]
name = "<Edition>"
value = "Pro"

[[variable]]
name = "<Count>"
kind = "number"
value = -2
T
  for c in "${cases[@]}"; do
    IFS='|' read -r name cond _ <<<"$c"
    printf '%s\n' "$name" >"$SCRATCH/src/$name.txt"
    printf '\n[[files]]\nsource = "src/%s.txt"\ntarget = "<InstallDir>\\\\%s.txt"\ncondition = { %s }\n' \
      "$name" "$name" "$cond"
  done
} >"$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe"

wine_run 120 "$SCRATCH/setup.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent setup succeeds"

dest="$WINEPREFIX/drive_c/Program Files/Zelvan Conditions"
for c in "${cases[@]}"; do
  IFS='|' read -r name cond want <<<"$c"
  got=0; [ -f "$dest/$name.txt" ] && got=1
  expect_eq "$got" "$want" "$name ($cond)"
done
