"""Studies at scale through the module: a value that fails, grids of two
settings, seeds and their summary, bounded results, and the cluster."""
import warnings

import pytest

import agvsim


def test_a_study_goes_on_past_a_value_that_fails_and_warns_of_it():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        rs = agvsim.study(path=1, fn=1.0, setting="delay", values=[800, 0], schemes="P", threads=4)
    assert [r.value for r in rs] == [800.0, 0.0]
    failed = [w for w in caught if "could not be computed" in str(w.message)]
    assert len(failed) == 1, [str(w.message) for w in caught]
    assert "delay=800 ms" in str(failed[0].message) and "overflow" in str(failed[0].message)
    assert rs[0].row(2, "P")["outcome"] == "overflow"
    assert all(row["outcome"] == "reached" for row in rs[1].table)
    # the value that did not fail is the one a study of it alone gives
    alone = agvsim.study(path=1, fn=1.0, setting="delay", values=[0], schemes="P", threads=4)[0]
    assert rs[1].table == alone.table
    # one value that fails stays a failure
    with pytest.raises(ValueError):
        agvsim.run(path=1, fn=1.0, delay=800, schemes="P")


LINE = dict(path=3, params=(0, 5), offset=(0.001, 0), schemes="P,pursuit", threads=4)


def test_a_grid_is_the_studies_it_is_made_of_in_either_order():
    delays = [0, 60, 120]
    g = agvsim.grid(settings={"fn": [0.5, 1.5], "delay": delays}, **LINE)
    assert g.settings == ("fn", "delay") and g.shape == (2, 3)
    rms = g.values("rms_d", 2, "P")
    words = g.outcomes(2, "pursuit")
    assert rms.shape == (2, 3) and words.shape == (2, 3)
    for i, fn in enumerate([0.5, 1.5]):
        alone = agvsim.study(fn=fn, setting="delay", values=delays, **LINE)
        for j, r in enumerate(alone):
            cell = g.results[i * 3 + j]
            assert [{k: v for k, v in row.items() if k != "fn"} for row in r.table] == \
                   [{k: v for k, v in row.items() if k != "fn"} for row in cell.table]
            assert all(row["fn"] == fn and row["delay"] == delays[j] for row in cell.table)
            assert rms[i, j] == r.row(2, "P")["rms_d"]
            assert words[i, j] == r.row(2, "pursuit")["outcome"]
    # the dict's order gives the first setting: the other order is the same grid turned
    turned = agvsim.grid(settings={"delay": delays, "fn": [0.5, 1.5]}, keep="table", **LINE)
    assert turned.shape == (3, 2)
    assert (turned.values("rms_d", 2, "P") == rms.T).all()
    with pytest.raises(KeyError):
        turned.results[0].samples(1, "P")
    with pytest.raises(ValueError):
        agvsim.grid(fn=1.0, settings={"fn": [1.0], "delay": [0]}, **LINE)


def test_a_seed_study_needs_noise_and_its_summary_is_numpys():
    import numpy
    seeds = range(12)
    rs = agvsim.study(setting="seed", values=seeds, noise=(0.005, 0.5), keep="table", **LINE)
    assert len({r.row(1, "P")["rms_d"] for r in rs}) == 12  # every seed its own draws
    for entry in agvsim.summary(rs, "max_abs_d"):
        x = numpy.array([r.row(entry["agv"], entry["mode"])["max_abs_d"] for r in rs])
        assert entry["n"] == 12
        assert entry["mean"] == pytest.approx(x.mean(), rel=1e-12)
        assert entry["std"] == pytest.approx(x.std(ddof=1), rel=1e-12)
        for p in (5, 50, 95):
            assert entry["p%d" % p] == pytest.approx(numpy.percentile(x, p), rel=1e-12)
        assert sum(entry["outcomes"].values()) == 12
    with pytest.raises(ValueError, match="without --noise every seed gives the same runs|noise"):
        agvsim.study(setting="seed", values=[1, 2], **LINE)


def test_a_cluster_gives_the_local_results_bit_for_bit_and_survives_a_dying_worker(tmp_path):
    distributed = pytest.importorskip("distributed")
    import numpy
    from agvsim import studies
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    client = distributed.Client(cluster)
    try:
        kw = dict(LINE, noise=(0.005, 0.5), setting="seed", values=list(range(8)), threads=None)
        local = agvsim.study(**kw)
        remote = agvsim.study(client=client, **kw)
        assert [r.table for r in remote] == [r.table for r in local]
        assert all(numpy.array_equal(a.samples(2, "P")["d"], b.samples(2, "P")["d"]) for a, b in zip(remote, local))
        # a grid through the cluster, too: two fn are few, so it is cut along the delays
        cells = {"fn": [0.5, 1.5], "delay": [0, 30, 60]}
        g = agvsim.grid(settings=cells, client=client, keep="table", **LINE)
        assert g.table == agvsim.grid(settings=cells, keep="table", **LINE).table

        # the worker computing the chunk of seeds 4, 5 dies on its first attempt
        marker = str(tmp_path / "died")

        def die_once(arguments):
            import os
            if arguments["values"][0] == 4 and not os.path.exists(marker):
                open(marker, "w").close()
                os._exit(1)

        arguments = dict(studies._GRID_KEYWORDS, **{k: v for k, v in kw.items()})
        arguments.update(fn=[1.0], keep="all")
        survived = studies.distributed(client, arguments, chunk=2, _before_chunk=die_once)
        assert (tmp_path / "died").exists()
        assert [r.table for r in survived] == [r.table for r in local]
    finally:
        client.close()
        cluster.close()


def test_the_exporters_seed_summary_is_numpys_of_the_modules_per_seed_doubles():
    import os
    import subprocess
    import numpy
    exe = os.environ.get("AGVSIM_EXPORT", "agvsim-export")
    seeds = list(range(9))
    p = subprocess.run([exe, "--path", "3", "--params", "0,5", "--offset", "0.001,0", "--fn", "1", "--schemes",
                        "P,pursuit", "--noise", "0.005,0.5", "--study", "seed=0:8", "--metrics", "summary"],
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    rows = [line.split(",") for line in p.stdout.splitlines() if not line.startswith("#")]
    header, rows = rows[0], rows[1:]
    rs = agvsim.study(setting="seed", values=seeds, noise=(0.005, 0.5), keep="table", **LINE)
    assert len(rows) == len(rs[0].table)
    for row in rows:
        cell = dict(zip(header, row))
        agv, mode = int(cell["agv"]), int(cell["mode"])
        assert int(cell["seeds"]) == 9
        for metric in ("max_abs_d", "rms_d"):
            x = numpy.array([r.row(agv, mode)[metric] for r in rs])
            want = {"mean": x.mean(), "std": x.std(ddof=1), "p5": numpy.percentile(x, 5),
                    "p50": numpy.percentile(x, 50), "p95": numpy.percentile(x, 95)}
            for stat, v in want.items():
                assert float(cell[metric + "_" + stat]) == pytest.approx(v, rel=1e-12, abs=1e-300), (metric, stat)
        assert int(cell["reached"]) + int(cell["lost"]) == 9
