#!/usr/bin/env bash
# The memory of a grid against a study of one setting: the maximum resident
# set of the exporter's 40 x 40 fn x delay grid with --samples against its
# 40-value delay study with --samples, and of the module's 40 x 40 grid with
# keep="table" against its 40-value study. The targets: at most 2x each.
# Usage: bench/grid-memory.sh [BUILD] (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exe=$build/agvsim-export
line=(--path 3 --params 0,5 --offset 0.001,0)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
study=$(rss "$exe" "${line[@]}" --fn 1 --study delay=0:195:5 --samples "$tmp/s1.csv")
grid=$(rss "$exe" "${line[@]}" --fn 0.5:2.45:0.05 --study delay=0:195:5 --samples "$tmp/s2.csv")
awk -v a="$study" -v b="$grid" 'BEGIN {
  printf "exporter: 40-value study %.1f MiB, 40 x 40 grid %.1f MiB: %.2fx (target <= 2)\n", a / 1024, b / 1024, b / a }'
py() {
  PYTHONPATH=$build/python /usr/bin/time -f %M /usr/bin/python3 -c "$1" 2>&1 >/dev/null | tail -1
}
pstudy=$(py 'import agvsim; r = agvsim.study(path=3, params=(0, 5), offset=(0.001, 0), setting="delay", values=range(0, 200, 5))')
pgrid=$(py 'import agvsim, numpy; g = agvsim.grid(path=3, params=(0, 5), offset=(0.001, 0), keep="table",
settings={"fn": numpy.arange(40) * 0.05 + 0.5, "delay": range(0, 200, 5)})')
awk -v a="$pstudy" -v b="$pgrid" 'BEGIN {
  printf "module: 40-value study %.1f MiB, 40 x 40 grid keep=\"table\" %.1f MiB: %.2fx (target <= 2)\n", a / 1024, b / 1024, b / a }'
