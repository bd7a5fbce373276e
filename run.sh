#!/usr/bin/env bash
# Installs what is missing, builds agvsim in build/ and starts it.
# Any arguments are passed on to the program (for the window system, e.g. -geometry).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target agvsim agvsim-export
exec build/agvsim "$@"
