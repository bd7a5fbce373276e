#!/usr/bin/env bash
# Installs the Debian packages agvsim needs to build, test and run, but only
# those that are missing, so a warm machine goes straight on.
set -euo pipefail

packages=(
  g++ cmake libgtest-dev libbenchmark-dev
  freeglut3-dev libgl1-mesa-dev libx11-dev libpng-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick librsvg2-bin
  clang libclang-rt-14-dev
  libcairo2-dev libgif-dev pkg-config fonts-dejavu-core python3 dpkg-dev file libtsan2 util-linux
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
