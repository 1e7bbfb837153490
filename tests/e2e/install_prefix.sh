#!/usr/bin/env bash
# The builder as a vendor installs it: `cmake --install` into a fresh prefix
# and the zip of scripts/package.sh unpacked elsewhere. Run from there, with
# no ZELVAN_RUNTIME, the builder finds the runtime and the uninstaller in
# ../share/zelvan beside itself, builds examples/hello, and the setup
# installs under Wine. A builder copied alone says where it looked and how to
# name a runtime.
source "$(dirname "$0")/../lib/e2e.sh"
unset ZELVAN_RUNTIME ZELVAN_UNINSTALLER
cd "$SCRATCH"

prefix="$SCRATCH/prefix"
cmake --install "$ZELVAN_BUILD/host" --prefix "$prefix" >/dev/null
cmake --install "$ZELVAN_BUILD/win" --prefix "$prefix" >/dev/null
for f in bin/zelvan-build share/zelvan/zelvan-setup.exe share/zelvan/zelvan-uninstall.exe \
         share/zelvan/sdk/include/zelvan_plugin.h share/zelvan/sdk/samples/sample_plugin.dll \
         share/zelvan/libraries/zelvan-image.dll share/zelvan/libraries/zelvan-music.dll \
         share/doc/zelvan/project-file.md; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
echo "ok: installed into $prefix"

# The packages: the zip, unpacked elsewhere, and the Debian package's files.
ZELVAN_PACKAGE_NO_BUILD=1 bash "$ZELVAN_ROOT/scripts/package.sh" "$SCRATCH/pkg" > pkg.txt
deb=$(sed -n 1p pkg.txt); zip=$(sed -n 2p pkg.txt)
expect_eq "$(dpkg-deb -f "$deb" Package)" zelvan-build "Debian package name"
dpkg-deb -x "$deb" deb-root
(cd "$SCRATCH" && unzip -q "$zip" -d unzipped)
zipped=$(ls -d "$SCRATCH"/unzipped/zelvan-build-*)

n=0
for builder in "$prefix/bin/zelvan-build" "$zipped/bin/zelvan-build" "$SCRATCH/deb-root/usr/bin/zelvan-build"; do
  n=$((n + 1))
  "$builder" --version | grep -q -x 'zelvan-build [0-9.]*' || fail "$builder --version"
  (cd "$ZELVAN_ROOT/examples/hello" && "$builder" project.toml -o "$SCRATCH/hello$n.exe") > build$n.txt \
    || fail "$builder could not build examples/hello"
  "$builder" inspect "hello$n.exe" > inspect$n.txt
  size=$(sed -n 's/^ *uninstaller size *//p' inspect$n.txt)
  [ "${size:-0}" -gt 0 ] || fail "$builder: the setup carries no uninstaller"
  echo "ok: $builder builds examples/hello with the uninstaller"
done
cmp hello1.exe hello2.exe || fail "the zip's builder builds other bytes"

# A builder copied alone: the error names what it looked for and both ways out.
mkdir alone; cp "$prefix/bin/zelvan-build" alone/
set +e; alone/zelvan-build "$ZELVAN_ROOT/examples/hello/project.toml" -o alone.exe 2>alone.txt; rc=$?; set -e
expect_eq "$rc" 1 "a builder without its runtime: exit code"
grep -q -- "--runtime" alone.txt && grep -q ZELVAN_RUNTIME alone.txt && grep -q "share/zelvan/zelvan-setup.exe" alone.txt \
  || fail "the error does not say how to name a runtime: $(cat alone.txt)"
[ ! -e alone.exe ] || fail "a builder without its runtime wrote a setup"
echo "ok: $(cat alone.txt)"

# The setup built by the installed builder installs.
wine_fresh_prefix "$TEST_NAME"
wine_run 300 "$SCRATCH/hello1.exe" /SILENT
expect_eq "$WINE_RC" 1 "the setup exits with its success code"
installed="$WINEPREFIX/drive_c/Program Files/Hello Zelvan"
for f in hello.cmd readme.txt; do
  cmp "$installed/$f" "$ZELVAN_ROOT/examples/hello/files/$f" || fail "installed $f differs"
done
echo "ok: the setup installed examples/hello"
