#!/usr/bin/env bash
# Speed and size of the web page beside the desktop program: the first prompt
# after the page's load, the batch of the cosine defaults (the page against
# the desktop program on one thread, each the median of RUNS runs, the page's
# on a fresh page each), a full-trail frame on the canvas, the size of the
# whole site and of the law's editor, and the own law's runs (a trivial law and
# the pure-pursuit starter, Run to drawn, against the batch; the trivial law's
# calls a second). Builds what is missing first.
# Usage: bench/web-bench.sh [RUNS]   (RUNS: 5 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh desktop web webtest
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target agvsim >/dev/null
npm ci --no-audit --no-fund >/dev/null
./scripts/build-web.sh >/dev/null

runs=${1:-5}
# the desktop program: the same dialogue on a pipe, one thread, the whole
# process (its start-up too), the median of the runs
native_ms=$(python3 - "$runs" <<'PY'
import os, statistics, subprocess, sys, time
env = dict(os.environ, AGVSIM_THREADS="1")
env.pop("DISPLAY", None)
times = []
for _ in range(int(sys.argv[1])):
    t = time.perf_counter()
    subprocess.run(["build/agvsim"], input=b"1\n1 2 2\n1\nx\n", env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times.append((time.perf_counter() - t) * 1000)
print("%.1f" % statistics.median(times))
PY
)
site_bytes=$(find build-web/site -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
editor_bytes=$(stat -c %s build-web/site/editor.js)
# the site's budget as build-web.sh holds it: the Japanese theory beside the rest
site_budget=$((700000 + 409600 + $(stat -c %s build-web/site/theory-ja.html)))

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd build-web/site && exec python3 -m http.server --bind 127.0.0.1 "$port" >/dev/null 2>&1) &
spid=$!
trap 'kill $spid 2>/dev/null || true' EXIT
sleep 0.5
node bench/web_bench.mjs "$port" "$native_ms" "$site_bytes" "$runs" "$editor_bytes" "$site_budget"
