#!/usr/bin/env bash
# Installs what is missing, builds agvsim and runs every test twice: once in an
# optimised build (build/), once with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs="$(nproc)"

echo "== optimised build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build (ASan + UBSan) =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DAGVSIM_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== dialogue fuzzer (clang, libFuzzer: the corpus, then a bounded search) =="
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DAGVSIM_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure
