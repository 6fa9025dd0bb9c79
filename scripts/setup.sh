#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the program needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  juce-modules-source juce-tools
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev
  libexpat1-dev libsndfile1-dev
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
  libebur128-dev valgrind
  libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
  libgl-dev
  xvfb xauth xdotool x11-apps imagemagick fonts-dejavu-core
  pulseaudio pulseaudio-utils libasound2-plugins jackd2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
