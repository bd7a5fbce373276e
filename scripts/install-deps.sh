#!/usr/bin/env bash
# Installs the Debian packages agvsim needs to build, test and run, but only
# those that are missing, so a warm machine goes straight on.
#   install-deps.sh              the desktop program's list (build, test, run)
#   install-deps.sh LIST ...     the lists named: desktop, web (the web page's
#                                build), webtest (the web page's tests in a browser)
set -euo pipefail

desktop=(
  g++ cmake libgtest-dev libbenchmark-dev
  freeglut3-dev libgl1-mesa-dev libx11-dev libpng-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick librsvg2-bin
  clang libclang-rt-14-dev
  libcairo2-dev libgif-dev pkg-config fonts-dejavu-core fonts-ipaexfont-gothic poppler-utils
  python3 dpkg-dev file libtsan2 util-linux man-db
  desktop-file-utils
  python3-dev python3-pybind11 python3-numpy python3-pytest python3-matplotlib
  python3-nbconvert python3-ipykernel
  python3-scipy python3-cvxopt python3-pandas python3-distributed
  python3-venv python3-pip python3-setuptools python3-wheel
)
# (IPAex Gothic sets the Japanese figures' texts; pdffonts checks that their
# PDF embeds it; man-db finds the Japanese manual pages)
# the browser's compiler, the node that runs its optimiser and the page's npm
# packages; the theory page's markdown, the favicon's rasteriser, the figures' converter, the zip
# (node and npm count as there when their commands are: a node from elsewhere
# brings its own npm, which Debian's npm package would conflict with)
web=(emscripten python3 python3-markdown librsvg2-bin imagemagick zip)
command -v node >/dev/null 2>&1 || web+=(nodejs)
command -v npm >/dev/null 2>&1 || web+=(npm)
# a real browser, headless, with fonts that have the Japanese glyphs
webtest=(chromium fonts-noto-cjk)

lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=(desktop)
packages=()
for list in "${lists[@]}"; do
  case "$list" in
    desktop) packages+=("${desktop[@]}") ;;
    web) packages+=("${web[@]}") ;;
    webtest) packages+=("${webtest[@]}") ;;
    *) echo "install-deps.sh: no package list named $list (desktop, web, webtest)" >&2; exit 2 ;;
  esac
done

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
