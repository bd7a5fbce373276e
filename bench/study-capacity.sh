#!/usr/bin/env bash
# How much of the machine a 39-value fn study of the cosine (--fn 0.2:4:0.1)
# uses on all its workers, as whole processes:
#   speed-up  = wall of the study on one thread / wall of it on the default workers
#   capacity  = what the machine gives N independent one-thread processes of
#               the same call at once: N x wall of one / wall of the N together,
#               N the exporter's default worker count (hardware threads, at most 15)
#   share     = speed-up / capacity (the target is at least 0.75)
# Each wall time is the median of ROUNDS rounds (default 5), the rounds of
# the three measurements interleaved so that a change of load meets all three.
# Usage: bench/study-capacity.sh [EXPORTER [ARGUMENTS...]] ; ROUNDS=n to change
# the rounds. ARGUMENTS replace the call, for instance a 40 x 40 grid and a
# study of 200 seeds (the targets of both are 0.75 too):
#   bench/study-capacity.sh build/agvsim-export --path 3 --params 0,5 --offset 0.001,0 \
#       --fn 0.5:2.45:0.05 --study delay=0:195:5
#   bench/study-capacity.sh build/agvsim-export --path 3 --params 0,5 --offset 0.05,0 --fn 1 \
#       --noise 0.005,0.5 --study seed=0:199:1
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/agvsim-export}
rounds=${ROUNDS:-5}
call=(--path 1 --params 1,2,2 --fn 0.2:4:0.1)
if [ $# -gt 1 ]; then
  shift
  call=("$@")
fi
n=$(nproc)
[ "$n" -gt 15 ] && n=15

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load=$(cut -d' ' -f1-3 /proc/loadavg)
one=() all=() many=()
for ((r = 0; r < rounds; ++r)); do
  t=$(now); "$exe" "${call[@]}" --threads 1 >/dev/null; one+=("$(since "$t")")
  t=$(now); "$exe" "${call[@]}" >/dev/null; all+=("$(since "$t")")
  t=$(now)
  for ((i = 0; i < n; ++i)); do "$exe" "${call[@]}" --threads 1 >/dev/null & done
  wait
  many+=("$(since "$t")")
done
t1=$(printf '%s\n' "${one[@]}" | median)
tn=$(printf '%s\n' "${all[@]}" | median)
tm=$(printf '%s\n' "${many[@]}" | median)
awk -v t1="$t1" -v tn="$tn" -v tm="$tm" -v n="$n" -v load="$load" -v hw="$(nproc)" 'BEGIN {
  s = t1 / tn; c = n * t1 / tm
  printf "workers %d (hardware threads %s), load before %s\n", n, hw, load
  printf "one thread %.3f s, default workers %.3f s, %d one-thread processes %.3f s (medians)\n", t1, tn, n, tm
  printf "speed-up %.2fx, capacity %.2fx, share %.2f (target >= 0.75)\n", s, c, s / c
}'
