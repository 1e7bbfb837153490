#!/usr/bin/env bash
# The main job, end to end on a fresh machine: install the tools, build the
# runtime, the uninstaller and the builder (not the test suites), turn
# examples/hello/project.toml into a setup executable, install it silently
# under Wine in a fresh prefix, and report in a few lines what the
# installation did; then walk its wizard in a second fresh prefix, pressing
# Next on every page, with a screenshot of each page in build/demo/.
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
# lnkinfo: reads the shortcuts back for the report; wintree and box_answer
# drive the wizard.
bash "$root/scripts/build.sh" product lnkinfo wintree box_answer >"$log" 2>&1 || { cat "$log"; exit 1; }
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

echo "== walking the wizard: wine setup.exe, Next on every page (prefix $demo/run/prefixes/demo_wizard)"
ZELVAN_BUILD="$root/build"
source "$root/tests/lib/wizard.sh"
wine_fresh_prefix demo_wizard
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
rm -f "$demo"/page-*.png
wiz_start "$setup"
pages=0
wizard_rc=""
while [ "$pages" -lt 20 ]; do
  if [ -f "$WIZ_RC_FILE" ]; then wizard_rc=$(cat "$WIZ_RC_FILE"); break; fi
  if ! WIZ_TIMEOUT=20000 wiz_wait --class ZIDialogTemplate --control 1 >/dev/null 2>&1; then
    [ -f "$WIZ_RC_FILE" ] && continue
    echo "  no page appeared within 20 s"; break
  fi
  title=$(wintree dump --class ZIDialogTemplate 2>/dev/null | awk -F'\t' '$1 == "window" { print $6; exit }')
  next=$(wiz_get text --class ZIDialogTemplate --control 1 2>/dev/null || true)
  enabled=$(wiz_get enabled --class ZIDialogTemplate --control 1 2>/dev/null || echo 0)
  if [ "$enabled" != 1 ]; then sleep 0.5; continue; fi  # the progress page: Next comes back on the next page
  pages=$((pages + 1))
  shot="$demo/page-$pages-$(tr -c 'A-Za-z0-9\n' '_' <<<"$title" | tr -d '\n').png"
  screenshot "$shot"
  echo "  page $pages: $title (screenshot $(basename "$shot")); pressing ${next//&/}"
  wiz_click --class ZIDialogTemplate --control 1 >/dev/null 2>&1 || true
  for _ in $(seq 50); do  # until the page has gone
    wintree wait --timeout 100 --class ZIDialogTemplate --title "$title" >/dev/null 2>&1 || break
    [ -f "$WIZ_RC_FILE" ] && break
  done
done
[ -n "$wizard_rc" ] || wizard_rc=$(wiz_exit_code 120 2>/dev/null || echo none)
case $wizard_rc in 1) wverdict="success" ;; 0) wverdict="failure" ;; *) wverdict="unexpected" ;; esac
echo "wizard exit code: $wizard_rc ($wverdict) after $pages pages"
installed=$(find "$WINEPREFIX/drive_c" -type f -cnewer "$marker" ! -path './windows/*' -ipath '*hello zelvan*' 2>/dev/null | wc -l)
echo "files of the product installed by the wizard: $installed"
[ "$setup_rc" = 1 ] && [ "$wizard_rc" = 1 ] && [ "$installed" -gt 0 ]
