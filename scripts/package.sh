#!/usr/bin/env bash
# Makes the builder's packages: a Debian package and a zip, each holding
#   bin/zelvan-build
#   share/zelvan/zelvan-setup.exe, zelvan-uninstall.exe, sdk/ (plug-in header, sample)
#   share/doc/zelvan/ (README, docs, examples)
# The builder finds share/zelvan/ beside itself, so the zip can be unpacked
# anywhere and the Debian package installs under /usr.
#
#   scripts/package.sh [OUTDIR]      (default build/package)
#
# Builds the product targets first (scripts/build.sh product) unless
# ZELVAN_PACKAGE_NO_BUILD=1 says they are built. Prints the two file names,
# and a third when build/win has zelvan-build.exe: the Windows zip
# (bin/zelvan-build.exe and the same share/ folders).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/package}" && cd "${1:-$root/build/package}" && pwd)
[ "${ZELVAN_PACKAGE_NO_BUILD:-0}" = 1 ] || bash "$root/scripts/build.sh" product >/dev/null

version=$("$root/build/host/zelvan-build" --version | sed 's/^zelvan-build //')
arch=$(dpkg --print-architecture)
work=$(mktemp -d "$out/.stage.XXXXXX")
trap 'rm -rf "$work"' EXIT

stage() {  # prefix
  cmake --install "$root/build/host" --prefix "$1" --strip >/dev/null
  cmake --install "$root/build/win" --prefix "$1" >/dev/null
}

# Debian package: under /usr.
deb="$work/deb"
stage "$deb/usr"
mkdir -p "$deb/DEBIAN"
size=$(du -sk "$deb/usr" | cut -f1)
cat > "$deb/DEBIAN/control" <<CONTROL
Package: zelvan-build
Version: $version
Architecture: $arch
Maintainer: Zelvan Installer developers <zelvan@localhost>
Installed-Size: $size
Depends: libc6, libstdc++6, libgcc-s1, zlib1g, libdeflate0
Section: devel
Priority: optional
Description: Zelvan Installer builder
 zelvan-build turns a TOML project file into a Windows setup executable
 (the setup runtime and uninstaller are included, in /usr/share/zelvan).
CONTROL
debfile="$out/zelvan-build_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$deb" "$debfile" >/dev/null

# Zip: one folder, relocatable.
name="zelvan-build-$version-linux-$arch"
stage "$work/$name"
zipfile="$out/$name.zip"
rm -f "$zipfile"
(cd "$work" && zip -qr "$zipfile" "$name")
echo "$debfile"
echo "$zipfile"

# The Windows zip, when build/win has zelvan-build.exe: the same folder
# with bin/zelvan-build.exe in place of the Linux builder.
if [ "${ZELVAN_PACKAGE_NO_BUILD:-0}" != 1 ] && cmake --build "$root/build/win" --target help | grep -q '^zelvan-build:'; then
  cmake --build "$root/build/win" --target zelvan-build >/dev/null
fi
if [ -f "$root/build/win/zelvan-build.exe" ]; then
  winname="zelvan-build-$version-windows-x86"
  stage "$work/$winname"
  rm -f "$work/$winname/bin/zelvan-build"
  cmake --install "$root/build/win" --prefix "$work/$winname" --component windows_builder >/dev/null
  winzip="$out/$winname.zip"
  rm -f "$winzip"
  (cd "$work" && zip -qr "$winzip" "$winname")
  echo "$winzip"
fi
