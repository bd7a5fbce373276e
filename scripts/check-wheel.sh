#!/usr/bin/env bash
# Builds the Python module's wheel as pip does from a clone, installs it into a
# fresh virtual environment made from Debian's python3 (with its site
# packages: numpy, scipy, cvxopt, pandas; nothing is downloaded) and runs the
# module's tests there against the exporter of the build.
#   check-wheel.sh BUILD   BUILD: a build of the whole program (its module is
#                          taken as it is, AGVSIM_BUILD_DIR), or "" to compile
#                          the module alone as a student's pip install does
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3
"$python" -m venv --system-site-packages "$work/env"
if [ -n "$build" ]; then
  export AGVSIM_BUILD_DIR="$(cd "$build" && pwd)"
fi
"$work/env/bin/pip" wheel --quiet --no-build-isolation --no-index --no-deps -w "$work/wheel" .
"$work/env/bin/pip" install --quiet --no-build-isolation --no-index "$work/wheel"/agvsim-*.whl
# the tests import the installed package: run them from outside the tree
tests="$(pwd)/tests/python"
export_bin="${build:+$(cd "$build" && pwd)/agvsim-export}"
cd "$work"
"$work/env/bin/python" -c 'import agvsim, sys; assert agvsim.__file__.startswith(sys.prefix), agvsim.__file__'
AGVSIM_EXPORT="${export_bin:-agvsim-export}" AGVSIM_THREADS=4 \
  "$work/env/bin/python" -m pytest -q -p no:cacheprovider "$tests"
