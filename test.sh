#!/usr/bin/env bash
# Installs what is missing, builds agvsim and runs every test twice: once in an
# optimised build (build/), once with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), builds the web site, installs the optimised build with the site
# into a temporary prefix and builds its Debian package; then the engine's and
# the exporter's tests with ThreadSanitizer (build-tsan/) and the fuzzers of the dialogue and the points file;
# the Python module's wheel installed into a fresh virtual environment, its tests run there;
# last the web page, built to WebAssembly, in headless chromium against build/.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs="$(nproc)"

echo "== include layers =="
python3 scripts/check-includes.py src

# Adds up the per-family lines of the parameter sweep from a build's test log.
sweep_summary() {
  grep -h '^sweep: ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null |
    awk -v dir="$1" '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); t[kv[1]] += kv[2] } }
      END { printf "parameter sweep (%s): %d cases ran, %d refused, %d overflowed, %d too sharp\n", dir, t["ran"], t["refused"], t["overflowed"], t["toosharp"] }'
}

# One new seed per run for the random engine cases of every build; a seed set
# by the caller replays that run (AGVSIM_SEED=... ./test.sh).
export AGVSIM_SEED="${AGVSIM_SEED:-$(od -An -N8 -tu8 /dev/urandom | tr -d ' ')}"
echo "random engine cases: AGVSIM_SEED=$AGVSIM_SEED"

# Adds up the shards' lines of the random engine cases and names the slow ones.
random_summary() {
  local log="$1/Testing/Temporary/LastTest.log"
  grep -h '^slow, not judged: ' "$log" 2>/dev/null || true
  grep -h '^random: ' "$log" 2>/dev/null |
    awk -v dir="$1" '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); t[kv[1]] += kv[2] } }
      END { printf "random engine cases (%s): %d refused, %d overflowed, %d not finite, %d too sharp, %d computed, %d slow\n",
            dir, t["refused"], t["overflowed"], t["notfinite"], t["toosharp"], t["computed"], t["slow"] }'
}

echo "== optimised build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
sweep_summary build
random_summary build

echo "== the Python module as pip installs it: its wheel in a fresh virtual environment =="
./scripts/check-wheel.sh build

echo "== the web site (WebAssembly), for the package =="
./scripts/install-deps.sh web
npm ci --no-audit --no-fund >/dev/null
./scripts/build-web.sh
cmake -S . -B build -DAGVSIM_WEB_SITE=build-web/site >/dev/null

echo "== install into a temporary prefix, run from there, build the Debian package =="
./scripts/check-install.sh build

echo "== sanitizer build (ASan + UBSan) =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DAGVSIM_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
sweep_summary build-asan
random_summary build-asan

echo "== race check (ThreadSanitizer: engine and exporter tests, 8 batch workers) =="
# ThreadSanitizer aborts with "unexpected memory mapping" on kernels with a high
# vm.mmap_rnd_bits; without address randomisation it runs everywhere. The build
# runs the test program too, to list its tests.
norandom=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAGVSIM_TSAN=ON >/dev/null
"${norandom[@]}" cmake --build build-tsan -j"$jobs"
"${norandom[@]}" ctest --test-dir build-tsan --output-on-failure -j"$jobs"
if grep -q "WARNING: ThreadSanitizer" build-tsan/Testing/Temporary/LastTest.log; then
  echo "ThreadSanitizer reported a race (build-tsan/Testing/Temporary/LastTest.log)" >&2
  exit 1
fi
sweep_summary build-tsan
random_summary build-tsan

echo "== fuzzers of the dialogue and the points file (clang, libFuzzer: the corpora, then bounded searches) =="
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DAGVSIM_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure

echo "== the web page in a real browser (emscripten build, headless chromium, against build/) =="
tests/web/web-stage.sh
