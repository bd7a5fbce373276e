#!/usr/bin/python3
"""The exporter over a grid of paths, and what changes between two builds.

    export-grid.py run EXPORTER DIR [-- OPTION ...]
        runs EXPORTER on every case of the grid (the parameter sweep's constant
        sets of the ten families, the 19 cm cardioid, each at fn 0.2, 0.5, 1, 2,
        4), four at a time with --threads 1, and keeps each case's table,
        samples, standard error and exit code in DIR; OPTIONs go to every call.
    export-grid.py compare OLD NEW
        compares two such directories: how many cases are byte-identical, and
        of the others each table row (agv,mode) whose bytes or samples differ,
        OLD's row above NEW's, then the cases whose exit code or standard
        error differ.
    export-grid.py farther DIR METRES
        lists the rows of DIR whose end_dist exceeds METRES but that are
        reached or, in a table without outcomes, end within 0.2 m.

The constant sets are those of tests/sim/sweep_test.cpp (sweptconstants), with
the rose's petal parameter 1/3 as the shortest decimal that reads back as it.
"""
import concurrent.futures
import os
import subprocess
import sys

FREQUENCIES = ["0.2", "0.5", "1", "2", "4"]


def sweptconstants():
    """(I, constants) of every case: the sweep's sets and the 19 cm cardioid."""
    sets = {
        1: [(1, 2, 2), (0, 2, 2), (0.001, 0.01, 1), (3, 10, 5), (1, 2, 1.5), (5, 0.5, 2)],
        2: [(2, 2), (0, 2), (0.001, 0.01), (20, 50), (1e-6, 100)],
        3: [(1, 1), (0, 1), (0.001, 0.001), (30, 40)],
        4: [(1, 2), (0, 2), (0.001, 0.001), (30, 40)],
        11: [(2, 1), (0.01, 0.01), (20, 10), (1, 1), (5, 0.1)],
        12: [(1, 2), (0.001, 1), (3, 5), (1, 0.1)],
        13: [(1,), (0.001,), (10,), (3,), (0.19,)],
        14: [(A, n) for A in (1, 0.01, 5) for n in (0.2, 0.25, 1.0 / 3.0, 0.5, 0.99, 0.995, 1, 2, 3, 4, 5, 7)],
        15: [(1, 1), (0.001, 1), (20, 1.19), (20, 1.2), (10, 1.1), (1, 0.01)],
        16: [(0.2, 4), (0, 0), (0, 4), (0.001, 100), (2, 4), (1.9, 10)],
    }
    for I, rows in sets.items():
        for c in rows:
            yield I, ",".join(repr(float(v)).removesuffix(".0") for v in c)


def cases():
    for I, params in sweptconstants():
        for fn in FREQUENCIES:
            yield f"I{I}_{params}_fn{fn}", ["--path", str(I), "--params", params, "--fn", fn]


def runone(exporter, outdir, name, args, extra):
    with open(os.path.join(outdir, name + ".out"), "wb") as out, open(os.path.join(outdir, name + ".err"), "wb") as err:
        rc = subprocess.call([exporter, *args, "--threads", "1", "--samples", name + ".csv", *extra],
                             stdout=out, stderr=err, cwd=outdir)
    with open(os.path.join(outdir, name + ".rc"), "w") as f:
        f.write(f"{rc}\n")


def run(exporter, outdir, extra):
    exporter = os.path.abspath(exporter)
    os.makedirs(outdir, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        jobs = [pool.submit(runone, exporter, outdir, n, a, extra) for n, a in cases()]
        for j in jobs:
            j.result()
    print(f"{len(jobs)} cases in {outdir}")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def tablerows(out):
    """{(agv, mode): line} of a table on standard output."""
    rows = {}
    for line in (out or b"").decode().splitlines():
        f = line.split(",")
        if len(f) > 2 and f[0].isdigit():
            rows[(f[0], f[1])] = line
    return rows


def samplerows(csv):
    """{(agv, mode): [lines]} of a samples file."""
    rows = {}
    for line in (csv or b"").decode().splitlines():
        f = line.split(",")
        if len(f) > 2 and f[0].isdigit():
            rows.setdefault((f[0], f[1]), []).append(line)
    return rows


def compare(old, new):
    same = 0
    changed = []
    other = []
    for name, _ in cases():
        parts = [tuple(read(os.path.join(d, name + ext)) for d in (old, new)) for ext in (".out", ".csv", ".err", ".rc")]
        (o_out, n_out), (o_csv, n_csv), (o_err, n_err), (o_rc, n_rc) = parts
        if o_out == n_out and o_csv == n_csv and o_err == n_err and o_rc == n_rc:
            same += 1
            continue
        ot, nt = tablerows(o_out), tablerows(n_out)
        os_, ns = samplerows(o_csv), samplerows(n_csv)
        rows = [k for k in sorted(set(ot) | set(nt) | set(os_) | set(ns))
                if ot.get(k) != nt.get(k) or os_.get(k) != ns.get(k)]
        changed.append((name, rows, ot, nt))
        if o_rc != n_rc or o_err != n_err:
            other.append((name, (o_rc or b"-").decode().strip(), (n_rc or b"-").decode().strip(),
                          (o_err or b"").decode(), (n_err or b"").decode()))
    total = sum(1 for _ in cases())
    nrows = sum(len(r) for _, r, _, _ in changed)
    print(f"{same} of {total} cases identical; {len(changed)} differ, in {nrows} rows (table or samples)")
    for name, rows, ot, nt in changed:
        print(f"{name}:")
        for k in rows:
            print(f"  - {ot.get(k, '(none)')}")
            print(f"  + {nt.get(k, '(none)')}")
    for name, orc, nrc, oerr, nerr in other:
        print(f"{name}: exit {orc} -> {nrc}")
        if oerr != nerr:
            for line in oerr.splitlines():
                print(f"  - {line}")
            for line in nerr.splitlines():
                print(f"  + {line}")


def farther(outdir, metres):
    for name, _ in cases():
        out = read(os.path.join(outdir, name + ".out"))
        header = None
        for line in (out or b"").decode().splitlines():
            f = line.split(",")
            if f[0] == "agv":
                header = f
                continue
            if header is None or not f[0].isdigit():
                continue
            row = dict(zip(header, f))
            end = float(row["end_dist"])
            if end > metres and row.get("outcome", "reached" if end <= 0.2 else "lost") == "reached":
                print(f"{name}: {line}")


def main(argv):
    if len(argv) >= 3 and argv[0] == "run":
        extra = argv[3:]
        if extra and extra[0] == "--":
            extra = extra[1:]
        return run(argv[1], argv[2], extra)
    if len(argv) == 3 and argv[0] == "compare":
        return compare(argv[1], argv[2])
    if len(argv) == 3 and argv[0] == "farther":
        return farther(argv[1], float(argv[2]))
    sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
