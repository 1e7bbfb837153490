#!/usr/bin/env bash
# The main job, end to end on a fresh machine: install the tools, build the
# runtime, the uninstaller and the builder (not the test suites), turn
# examples/hello/project.toml into a setup executable, install it silently
# under Wine in a fresh prefix, and report in a few lines what the
# installation did.
#
#   scripts/demo.sh [PROJECT.toml]
#
# Leaves build/demo/setup.exe and the Wine prefix in build/demo/run/ for a
# closer look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
project=${1:-$root/examples/hello/project.toml}

bash "$root/scripts/setup.sh"
echo "== building the builder, the setup runtime and the uninstaller"
log="$root/build/demo-build.log"
mkdir -p "$root/build"
# lnkinfo: reads the shortcuts back for the report.
bash "$root/scripts/build.sh" product lnkinfo >"$log" 2>&1 || { cat "$log"; exit 1; }
echo "built (log: $log)"

demo="$root/build/demo"
mkdir -p "$demo"
setup="$demo/setup.exe"
echo "== building $setup from $project"
"$root/build/host/zelvan-build" "$project" -o "$setup"
"$root/build/host/zelvan-build" inspect "$setup" > "$demo/inspect.txt"
echo "package: $(sed -n 's/^ *file entries *//p' "$demo/inspect.txt") file entries (full listing: zelvan-build inspect, in $demo/inspect.txt)"

export ZELVAN_TEST_RUN="$demo/run"
source "$root/tests/lib/wine.sh"
wine_fresh_prefix demo
[ -n "${DISPLAY:-}" ] || xvfb_start

marker="$demo/run/.before-install"
touch "$marker"
sleep 1  # file times have one-second steps on some file systems
# Change times, not modification times: an installer gives its files their
# stored dates, which lie in the past.
echo "== installing silently: wine setup.exe /SILENT (prefix $WINEPREFIX)"
wine_run 300 "$setup" /SILENT
setup_rc=$WINE_RC
case $setup_rc in
  1) verdict="success" ;;
  0) verdict="failure" ;;
  124|137) verdict="time limit reached" ;;
  *) verdict="unexpected" ;;
esac
echo "exit code: $setup_rc ($verdict; without /REVERT a setup exits with 1 on success, 0 on failure)"

echo "== files the installation created or changed under C:\\"
changed=$(cd "$WINEPREFIX/drive_c" && find . -type f -cnewer "$marker" \
            ! -path './windows/*.log' ! -path './users/*/Temp/*' ! -path './windows/temp/*' \
            | sed 's|^\./||' | sort)
if [ -z "$changed" ]; then
  echo "(none)"
else
  while IFS= read -r f; do
    printf '  C:\\%s  (%s bytes)\n' "${f//\//\\}" "$(stat -c %s "$WINEPREFIX/drive_c/$f")"
  done <<<"$changed"
fi

echo "== registry keys of the example product"
for key in 'HKLM\Software\Zelvan Example Vendor\Hello' 'HKCR\.hello'; do
  values=$("$WINE" reg query "$key" /s </dev/null 2>/dev/null | tr -d '\r' | grep -c '    REG_' || true)
  if [ "$values" -gt 0 ]; then echo "  $key: $values values"; else echo "  $key: (not written)"; fi
done

echo "== shortcuts in the program group, read back through the shell link object"
programs=$(wine_reg_get 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Programs)
group="$WINEPREFIX/drive_c/${programs#C:\\}"
group="${group//\\//}"
found=0
while IFS= read -r -d '' link; do
  found=1
  wine_run 30 "$root/build/win/tools/lnkinfo.exe" "$(wine_path "$link")" > "$demo/lnk.txt"
  echo "  $(basename "$link") -> $(tr -d '\r' < "$demo/lnk.txt" | sed -n 's/^target=//p')"
done < <(find "$group" -name '*.lnk' -cnewer "$marker" -print0 2>/dev/null)
[ "$found" = 1 ] || echo "  (none)"
[ "$setup_rc" = 1 ]
