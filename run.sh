#!/usr/bin/env bash
# Installs what is missing, builds agvsim in build/ and starts it.
# Any arguments are passed on to the program (for the window system, e.g. -geometry).
#   ./run.sh --web   builds the web page instead (build-web/site/) and serves it on
#                    http://127.0.0.1:8000/ until Ctrl-C (--web is not passed on)
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  ./scripts/install-deps.sh web
  npm ci --no-audit --no-fund
  ./scripts/build-web.sh
  echo "agvsim in the browser: http://127.0.0.1:8000/ (English: http://127.0.0.1:8000/?lang=en); Ctrl-C stops"
  cd build-web/site
  exec python3 -m http.server --bind 127.0.0.1 8000
fi
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# the programs and the Python module (PYTHONPATH=build/python)
cmake --build build -j"$(nproc)" --target agvsim agvsim-export _agvsim
exec build/agvsim "$@"
