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
if [ "$have_i386" = 1 ] && [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
if [ "$have_i386" = 0 ]; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
