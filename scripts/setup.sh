#!/usr/bin/env bash
# Installs everything the project needs on a Debian 12 machine (run as root).
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang lld
  libgtest-dev googletest libtomlplusplus-dev zlib1g-dev libdeflate-dev
  mingw-w64 mingw-w64-tools g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32 xvfb x11-utils xdotool imagemagick
  osslsigncode openssl python3 nsis fonts-dejavu-core file
  zip unzip time
  libz-mingw-w64-dev g++-multilib libdeflate-dev:i386 zlib1g-dev:i386
  libstb-dev python3-pil lame
)

missing=()
have_i386=0
dpkg --print-foreign-architectures | grep -qx i386 && have_i386=1
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The Windows builder (zelvan-build.exe) links libdeflate built for mingw
# from Debian's own source of the version the Linux builder links, so both
# compress alike. Kept in $DEPS/libdeflate (a link to the versioned folder).
DEPS=/usr/local/src/zelvan
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
fetch_libdeflate_source() {
  local version upstream apt tmp opts
  version=$(dpkg-query -W -f='${Version}\n' libdeflate-dev | head -n 1)
  upstream=${version%-*}
  [ -f "$DEPS/libdeflate-$upstream/lib/deflate_compress.c" ] && [ -L "$DEPS/libdeflate" ] && return 0
  # A private source list and index: the machine's own apt sources stay as
  # they are. apt checks the signed index and the source files' checksums.
  apt=$(mktemp -d)
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  $SUDO mkdir -p "$DEPS"
  # The machine's own Debian archive (its binary index names it), for sources.
  local repo
  repo=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' \
         'Origin: Debian' | awk '$2 !~ /-/ && $3 == "main" { print; exit }')
  [ -n "$repo" ] || { echo "setup.sh: no Debian archive among the apt sources" >&2; return 1; }
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $repo" > "$apt/sources.list"
  opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  $SUDO apt-get "${opts[@]}" update -qq
  tmp=$(mktemp -d "$DEPS/.fetch.XXXXXX")
  trap 'rm -rf "$tmp" "$apt"' RETURN
  (cd "$tmp" && $SUDO apt-get "${opts[@]}" source -qq "libdeflate=$version" >/dev/null)
  rm -rf "$DEPS/libdeflate-$upstream"
  mv "$tmp/libdeflate-$upstream" "$DEPS/libdeflate-$upstream"
  ln -sfn "libdeflate-$upstream" "$DEPS/libdeflate"
}

# Without the source the Windows builder is left out of the build and its
# test skips; everything else still builds.
fetch_or_warn() {
  fetch_libdeflate_source || echo "setup.sh: libdeflate source not fetched; zelvan-build.exe will not be built" >&2
}

if [ "$have_i386" = 1 ] && [ ${#missing[@]} -eq 0 ]; then
  fetch_or_warn
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$have_i386" = 0 ]; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fetch_or_warn
