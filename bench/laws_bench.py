"""Benchmarks of the ready laws (agvsim.laws) on the cosine defaults, one worker.

    PYTHONPATH=build/python /usr/bin/python3 bench/laws_bench.py

Prints the figures and their targets: the own runs of an LQR with a period of
0.05 s cost at most 1.5 times the built-in pure pursuit runs (its law is a
gain times a state), and an MPC of 20 periods of 0.05 s computes one
mechanism's cosine run in at most 3 s of CPU, its arc-length searches
included."""
import time

import agvsim
from agvsim import laws
from agvsim.laws import LQR, MPC

REPEAT = 5
COSINE = dict(path=1, params=(1, 2, 2), fn=1.0, threads=1)


def cpu(repeat=REPEAT, cold=False, **kwargs):
    """the least CPU time [s] of repeat runs; cold: each with the weights from fn found afresh."""
    best = None
    for _ in range(repeat):
        if cold:
            laws._FROM_FN.clear()
        before = time.process_time()
        agvsim.run(**COSINE, **kwargs)
        used = time.process_time() - before
        best = used if best is None else min(best, used)
    return best


class Timed:
    """a law wrapped so that the CPU time of each mechanism's run is noted, from its start
    to the start of the next (the own runs go one after another on the calling thread)."""

    def __init__(self, law):
        self.law, self.period, self.spans, self.t0 = law, law.period, {}, None

    def reset(self, obs):
        self.mark()
        self.agv, self.t0 = obs.agv, time.process_time()
        self.law.reset(obs)

    def mark(self):
        if self.t0 is not None:
            self.spans[self.agv] = time.process_time() - self.t0

    def __call__(self, obs):
        return self.law(obs)


def main():
    base = cpu(schemes="P")
    pursuit = cpu(schemes="P,pursuit") - base
    for cold in (True, False):
        lqr = cpu(schemes="P", law=LQR.from_fn(1.0), cold=cold) - base
        print("LQR.from_fn(1), period 0.05 s, %s: its three own runs %.3f s CPU, pure pursuit's three %.3f s,"
              " ratio %.2f (target <= 1.5)" % ("its weights found afresh" if cold else "its weights known",
                                               lqr, pursuit, lqr / pursuit))
    lqr = cpu(schemes="P", law=LQR(1.0, 0.0, 4e-5)) - base
    print("LQR(1, 0, 4e-5), period 0.05 s: its three own runs %.3f s CPU, ratio %.2f to pure pursuit's (target <= 1.5)"
          % (lqr, lqr / pursuit))
    law = Timed(MPC(20, 1.0, 0.5, 0.1))
    before = time.process_time()
    r = agvsim.run(**COSINE, schemes="P", law=law)
    total = time.process_time() - before
    law.mark()  # the last run's end: what follows it (the table) is small
    for agv in (1, 2, 3):
        print("MPC(20 x 0.05 s) on the cosine, AGV %d: %s, %.2f s CPU (target <= 3)"
              % (agv, r.row(agv, "own")["outcome"], law.spans[agv]))
    print("the whole call with P's runs: %.2f s CPU" % total)


if __name__ == "__main__":
    main()
