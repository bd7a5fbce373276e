"""Benchmarks of the Python module: agvsim.run of the cosine defaults against
the exporter's CPU time for the same schemes, and the calls per second of an
own law written in Python, on one core.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py build/agvsim-export

Prints the figures and the targets (run at most 1.3 times the exporter's CPU;
a Python law at least 100 000 calls per second)."""
import os
import resource
import subprocess
import sys
import time

import agvsim

REPEAT = 5


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def exporter_cpu(exporter, args):
    best = None
    for _ in range(REPEAT):
        before = children_cpu()
        subprocess.run([exporter] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        used = children_cpu() - before
        best = used if best is None else min(best, used)
    return best


def run_cpu(**kwargs):
    best = None
    for _ in range(REPEAT):
        before = time.process_time()
        agvsim.run(**kwargs)
        used = time.process_time() - before
        best = used if best is None else min(best, used)
    return best


def law(obs):
    return -0.5 * obs.d - 0.8 * obs.heading_error


def main():
    exporter = sys.argv[1] if len(sys.argv) > 1 else "build/agvsim-export"
    for schemes, option in (("P,d,D", []), ("all", ["--schemes", "all"])):
        e = exporter_cpu(exporter, ["--path", "1", "--params", "1,2,2", "--fn", "1", "--threads", "1"] + option)
        p = run_cpu(path=1, params=(1, 2, 2), fn=1.0, schemes=schemes, threads=1)
        print("cosine defaults, schemes %-5s one worker: exporter %.3f s CPU, agvsim.run %.3f s CPU, ratio %.2f"
              " (target <= 1.3)" % (schemes, e, p, p / e))
    best = 0.0
    for _ in range(REPEAT):
        before = time.process_time()
        r = agvsim.run(path=1, params=(1, 2, 2), fn=1.0, schemes="P", law=law, threads=1)
        used = time.process_time() - before
        best = max(best, r.law_calls / used)
    print("own law in Python: %d calls per run, %.0f calls per second of CPU, the whole run counted"
          " (target >= 100000)" % (r.law_calls, best))


if __name__ == "__main__":
    main()
