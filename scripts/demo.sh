#!/usr/bin/env bash
# The main job, end to end on a fresh machine: install the tools, build the
# runtime and the builder, turn examples/hello/project.toml into a setup
# executable, install it silently under Wine in a fresh prefix, and show what
# the installation did.
#
#   scripts/demo.sh [PROJECT.toml]
#
# Leaves build/demo/setup.exe and the Wine prefix in build/demo/run/ for a
# closer look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
project=${1:-$root/examples/hello/project.toml}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

demo="$root/build/demo"
mkdir -p "$demo"
setup="$demo/setup.exe"
echo "== building $setup from $project"
"$root/build/host/zelvan-build" "$project" -o "$setup"
ls -l "$setup"
echo "== package"
"$root/build/host/zelvan-build" inspect "$setup"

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
case $WINE_RC in
  1) verdict="success" ;;
  0) verdict="failure" ;;
  124|137) verdict="time limit reached" ;;
  *) verdict="unexpected" ;;
esac
echo "exit code: $WINE_RC ($verdict; without /REVERT a setup exits with 1 on success, 0 on failure)"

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
  "$WINE" reg query "$key" /s </dev/null 2>/dev/null | tr -d '\r' | grep -v '^$' | sed 's/^/  /' \
    || echo "  $key: (not written)"
done

echo "== shortcuts in the program group, read back through the shell link object"
programs=$(wine_reg_get 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Programs)
group="$WINEPREFIX/drive_c/${programs#C:\\}"
group="${group//\\//}"
found=0
while IFS= read -r -d '' link; do
  found=1
  echo "  $(basename "$link")"
  wine_run 30 "$root/build/win/tools/lnkinfo.exe" "$(wine_path "$link")" | tr -d '\r' | sed 's/^/    /'
done < <(find "$group" -name '*.lnk' -cnewer "$marker" -print0 2>/dev/null)
[ "$found" = 1 ] || echo "  (none)"
[ "$WINE_RC" = 1 ]
