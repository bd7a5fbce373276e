"""The overhead of a cluster: a study of 2000 runs of seeds (1000 seeds at
each of two fn, a grid: a study holds at most 1000 values) on a dask.distributed
LocalCluster of as many one-thread worker processes as cores, against the
local call on the engine's default workers. The target: the cluster at least
0.8x the local call's speed (its wall time at most 1.25x). The cluster's
start is not counted; each figure is the median of ROUNDS rounds (default 3).

    PYTHONPATH=build/python /usr/bin/python3 bench/dask_bench.py
"""
import os
import statistics
import time

import agvsim
from distributed import Client, LocalCluster

SEEDS = 1000
CALL = dict(path=3, params=(0, 5), offset=(0.05, 0), noise=(0.005, 0.5), schemes="P", keep="table",
            settings={"fn": [1.0, 1.5], "seed": range(SEEDS)})


def timed(f):
    t = time.perf_counter()
    r = f()
    return time.perf_counter() - t, r


if __name__ == "__main__":
    rounds = int(os.environ.get("ROUNDS", "3"))
    cores = os.cpu_count()
    cluster = LocalCluster(n_workers=cores, threads_per_worker=1, processes=True, dashboard_address=None)
    client = Client(cluster)
    client.submit(lambda: 0).result()  # the workers are up
    local, remote = [], []
    for _ in range(rounds):
        t, a = timed(lambda: agvsim.grid(**CALL))
        local.append(t)
        t, b = timed(lambda: agvsim.grid(client=client, **CALL))
        remote.append(t)
        assert a.table == b.table, "the cluster's results differ"
    client.close()
    cluster.close()
    tl, tr = statistics.median(local), statistics.median(remote)
    print("%d runs: local %.2f s, LocalCluster of %d one-thread workers %.2f s (medians of %d): "
          "%.2fx the local speed (target >= 0.8)" % (2 * SEEDS, tl, cores, tr, rounds, tl / tr))
