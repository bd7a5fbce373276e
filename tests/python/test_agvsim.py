"""The Python module against the exporter and against itself: tables, samples,
refusals, own laws, and results that outlive later calls."""
import fractions
import math
import os
import subprocess
import tempfile

import numpy
import pytest

import agvsim

EXPORT = os.environ.get("AGVSIM_EXPORT", "agvsim-export")

COLUMNS = ("count", "end_time", "end_dist", "max_abs_d", "rms_d")

# the cases the C++ interface's tests use: the exporter's options, and run's arguments
CASES = [
    ("--path 1 --params 1,2,2 --fn 1", dict(path=1, params=(1, 2, 2), fn=1.0)),
    ("--path 11 --params 3,1.5 --fn 1 --schemes all --offset 0.3,10",
     dict(path=11, params=(3, 1.5), fn=1.0, schemes="all", offset=(0.3, 10))),
    ("--path 15 --params 2,1 --fn 2 --schemes all --steer-max 10 --lookahead 0.4 --stanley-gain 3",
     dict(path=15, params=(2, 1), fn=2.0, schemes="all", steer_max=10, lookahead=0.4, stanley_gain=3)),
    ("--path 1 --params 1,2,2 --fn 0.5 --schemes P,stanley",
     dict(path=1, params=(1, 2, 2), fn=0.5, schemes="P,stanley")),
    ("--path 3 --params 0,5 --fn 1 --schemes all --offset 0.05,0 --delay 40 --noise 0.01,0.5 --seed 3 --wheelbase 1.5",
     dict(path=3, params=(0, 5), fn=1.0, schemes="all", offset=(0.05, 0), delay=40, noise=(0.01, 0.5), seed=3,
          wheelbase=1.5)),
]


def export(args, tmp):
    samples = os.path.join(tmp, "samples.csv")
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG", "AGVSIM_LANG")}
    p = subprocess.run([EXPORT] + args.split() + ["--samples", samples], capture_output=True, text=True, env=env)
    assert p.returncode == 0, p.stderr
    with open(samples) as f:
        return p.stdout, f.read()


def g(v):
    return "%.10g" % v


def tabletext(r, outcome):
    rec = r.path_record
    lines = ["# path I=%d uf=%s sf=%s x0=%s y0=%s th0=%s xe=%s ye=%s the=%s" % (
        rec["I"], g(rec["uf"]), g(rec["sf"]), g(rec["x0"]), g(rec["y0"]), g(rec["th0"]), g(rec["xe"]),
        g(rec["ye"]), g(rec["the"]))]
    names = [("Kd1", "Kth1", "KI1"), ("Kd2", "Kth2", "Kfi2"), ("Kd3", "Kth3", "Kfi3")]
    lines.append("# gains " + " ".join("%s=%s" % (n, g(r.gains[n])) for row in names for n in row))
    lines.append("agv,mode,count,end_time,end_dist,max_abs_d,rms_d" + (",outcome" if outcome else ""))
    for row in r.table:
        cells = [str(row["agv"]), str(row["mode"]), str(row["count"])] + [g(row[c]) for c in COLUMNS[1:]]
        if outcome:
            cells.append(row["outcome"])
        lines.append(",".join(cells))
    return "\n".join(lines) + "\n"


def samplestext(r):
    front = any(row["mode"] == 6 for row in r.table)
    head = "agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d" + (",e_F" if front else "")
    lines = [head]
    for row in r.table:
        s = r.samples(row["agv"], row["mode"])
        n = len(s["t"])
        for k in range(n):
            cells = [str(row["agv"]), str(row["mode"]), str(k)]
            for c in agvsim.COLUMNS[:16]:
                cells.append(g(s[c][k]) if c in s else "")
            if front:
                cells.append(g(s["e_F"][k]) if "e_F" in s else "")
            lines.append(",".join(cells))
    return "\n".join(lines) + "\n"


@pytest.mark.parametrize("args,kwargs", CASES, ids=[c[0] for c in CASES])
def test_table_and_samples_are_the_exporters(args, kwargs):
    with tempfile.TemporaryDirectory() as tmp:
        table, samples = export(args, tmp)
    r = agvsim.run(**kwargs)
    outcome = kwargs.get("schemes", "P,d,D") not in ("P,d,D",)
    assert tabletext(r, outcome) == table
    assert samplestext(r) == samples


@pytest.mark.parametrize("kwargs,message", [
    (dict(params=(-1, 2, 2)), "agvsim: path 1 constant A=-1 refused: negative values are refused"),
    (dict(fn=0), "agvsim: fn=0 refused: fn must be greater than 0"),
    (dict(steer_max=100), "agvsim: steer_max=100 refused: it must be from 0.5 to 89.9 deg"),
    (dict(offset=(0.9, 0)), "agvsim: offset=(0.9, 0) refused on path 1: |d0| must be at most 0.5 m"),
    (dict(path=7, params=(1,)), "agvsim: path 7 is not a path number"),
    (dict(params=(1, 2)), "agvsim: path 1 needs 3 constants, not 2"),
    (dict(schemes="P,x"), "agvsim: the schemes need a list of P,d,D,pursuit,stanley,own, or all"),
    (dict(lookahead=0), "agvsim: the look-ahead needs a distance above 0 [m]"),
    (dict(lang="fr"), "agvsim: lang must be 'en' or 'ja', not 'fr'"),
    (dict(delay=7), "agvsim: delay=7 refused: the delay must be a multiple of the 5 ms step"),
    (dict(noise=(-0.01, 0)), "agvsim: noise=(-0.01, 0) refused: a standard deviation must not be negative"),
    (dict(path=5, params=()), "agvsim: path 5 needs a points file: its points are the path"),
    (dict(path=5, points="/nonexistent/points.csv"),
     "/nonexistent/points.csv: cannot read the points file (No such file or directory)"),
    (dict(path=5, points="/nonexistent/points.csv", lang="ja"),
     "/nonexistent/points.csv: 点列ファイルを読めない (No such file or directory)"),
    (dict(steer_rate_max=20000), "agvsim: steer_rate_max=20000 refused: it must be from 1 to 10000 deg/s"),
    (dict(path=2 ** 70), "agvsim: path=1180591620717411303424 refused: a path number is 1 to 5 or 11 to 16"),
    (dict(seed=2 ** 63), "agvsim: seed=9223372036854775808 refused: a seed is a whole number from 0 to 2**53"),
    (dict(seed=2 ** 53 + 1), "agvsim: seed=9007199254740993 refused: a seed is a whole number from 0 to 2**53"),
    (dict(noise=(1e308, 1e308)),
     "agvsim: noise=(1e+308, 1e+308) refused: the noise on d must be at most 1 m and on the heading at most 90 deg"),
    (dict(wheelbase=0.1999999),
     "agvsim: the vehicle Lw=0.1999999 V1=1 V2=0.5 is refused: the wheel base must be from 0.2 to 5 m"),
    (dict(delay=fractions.Fraction(1, 10 ** 400)),
     "agvsim: delay=1/1%s refused: it is not 0, but a double holds it only as 0" % ("0" * 400)),
    (dict(threads=0), "agvsim: threads=0 refused: it needs a whole number >= 1"),
])
def test_refusals_raise_value_error_with_the_message(kwargs, message):
    with pytest.raises(ValueError) as e:
        agvsim.run(**kwargs)
    assert str(e.value) == message


def test_a_path_too_long_says_why_in_the_language_chosen():
    with pytest.raises(ValueError) as e:
        agvsim.run(params=(100, 2, 200), lang="ja")
    text = str(e.value)
    assert text.startswith("経路番号I=1 経路長sf=80003.1001>150.0000=smax")
    assert text.endswith("agvsim: path 1 is 80003.1 m long, longer than the 150 m a run can store: "
                         "choose smaller constants for a shorter path.")


@pytest.mark.parametrize("kwargs", [
    dict(path="1"), dict(params="1,2,2"), dict(fn="1"), dict(fn=[1, 2]), dict(schemes=5),
    dict(offset=0.1), dict(steer_max="10"), dict(law=3), dict(threads=1.5), dict(lang=1),
])
def test_wrong_types_raise_type_error(kwargs):
    with pytest.raises(TypeError):
        agvsim.run(**kwargs)


def test_an_own_law_returning_stanleys_phi_is_stanley_bit_for_bit():
    for path, params, fn in [(1, (1, 2, 2), 1.0), (15, (2, 1), 2.0)]:
        for name, mode in [("stanley", 6), ("pursuit", 5)]:
            r = agvsim._hook(name, path, params, [fn], [name])[0]
            for agv in (1, 2, 3):
                own, built = r.samples(agv, 7), r.samples(agv, mode)
                for c in agvsim.COLUMNS[:16]:
                    assert own[c].tobytes() == built[c].tobytes(), (path, name, agv, c)
                assert r.row(agv, 7)["outcome"] == r.row(agv, mode)["outcome"]


def failing(agv_failing, how):
    def law(o):
        if o.agv == agv_failing and o.t >= 1.0:
            if how == "raise":
                raise RuntimeError("too far from the path")
            if how == "nan":
                return float("nan")
            return "left"
        return -math.atan(o.d)  # a gentle law that keeps the vehicle near the path
    return law


@pytest.mark.parametrize("how,message", [
    ("raise", "RuntimeError: too far from the path"),
    ("nan", "the own law returned nan, not a finite number"),
    ("text", "the law returned a str, not a number"),
])
def test_a_failing_own_law_ends_only_its_run(how, message):
    sound = agvsim.run(schemes="all", law=failing(0, how))
    r = agvsim.run(schemes="all", law=failing(2, how))
    for a, b in zip(sound.table, r.table):
        if (b["agv"], b["mode"]) == (2, 7):
            assert b["outcome"] == "error"
            assert b["message"] == message
            assert b["count"] == 19
        else:
            assert a == b


def test_results_stay_valid_and_own_their_arrays():
    first = agvsim.run(path=1, params=(1, 2, 2), fn=1.0)
    d = first.samples(1, "P")["d"].copy()
    table = [dict(row) for row in first.table]
    later = agvsim.run(path=15, params=(2, 1), fn=3.0, offset=(0.1, 5))
    assert first.table == table
    assert first.samples(1, "P")["d"].tobytes() == d.tobytes()
    # the arrays given out are copies: changing one changes no result
    s = first.samples(1, "P")
    s["d"][:] = 0.0
    assert first.samples(1, "P")["d"].tobytes() == d.tobytes()
    assert not numpy.shares_memory(first.samples(1, "P")["d"], later.samples(1, "P")["d"])
    # the path's queries of a result query its own path, whatever was computed since
    x, y, th = first.path.point(numpy.array([0.0, 1.0, 2.0]))
    assert y.tolist() == pytest.approx([0.0, 2.0, 0.0], abs=1e-12)
    assert first.path.arclength(numpy.array([4.0]))[0] == pytest.approx(first.path_record["sf"], abs=1e-9)


def test_fn_outside_the_design_range_warns_and_computes():
    with pytest.warns(RuntimeWarning, match="agvsim: warning: fn=0.1 Hz is outside 0.2-4 Hz"):
        r = agvsim.run(fn=0.1)
    assert len(r.table) == 15


def test_a_study_is_each_value_run_alone():
    values = [0.5, 1.0, 2.0]
    results = agvsim.study(fn=values, schemes="P,pursuit", threads=4)
    assert [r.fn for r in results] == values
    for r in results:
        alone = agvsim.run(fn=r.fn, schemes="P,pursuit", threads=2)
        assert alone.table == r.table
        assert alone.gains == r.gains


def pursuit(o):
    """pure pursuit written with the observation: the goal point Ld from the
    vehicle ahead of R, and the arc through it."""
    Ld = o.lookahead
    lo, hi = o.u_r, o.uf
    gx, gy, _ = o.point(hi)
    if math.hypot(gx - o.x, gy - o.y) > Ld and abs(o.d) < Ld:
        for _ in range(60):
            mid = 0.5 * (lo + hi)
            px, py, _ = o.point(mid)
            if math.hypot(px - o.x, py - o.y) < Ld:
                lo = mid
            else:
                hi = mid
        gx, gy, _ = o.point(0.5 * (lo + hi))
    alpha = math.atan2(gy - o.y, gx - o.x) - o.theta
    return math.atan(2.0 * o.Lw * math.sin(alpha) / Ld)


def test_pure_pursuit_in_python_follows_the_built_in_one():
    r = agvsim.run(schemes="pursuit", law=pursuit)
    for agv in (2, 3):
        own, built = r.samples(agv, 7), r.samples(agv, 5)
        assert len(own["d"]) == len(built["d"])
        assert numpy.max(numpy.abs(own["d"] - built["d"])) < 1e-6


# A study over a setting other than fn: each value's result is run(...) with
# that setting alone, table and samples, and names its setting and value.
@pytest.mark.parametrize("setting,values,kw", [
    ("delay", (0, 40), lambda v: dict(delay=v)),
    ("noise-d", (0.0, 0.01), lambda v: dict(noise=(v, 0.0), seed=2)),
    ("wheelbase", (1.0, 2.0), lambda v: dict(wheelbase=v)),
    ("offset-d", (0.02, 0.05), lambda v: dict(offset=(v, 0.0))),
])
def test_a_study_over_any_setting_is_each_value_run_alone(setting, values, kw):
    common = dict(path=3, params=(0, 5), fn=1.0, schemes="all")
    base = dict(seed=2) if setting == "noise-d" else {}
    results = agvsim.study(setting=setting, values=values, **common, **base)
    assert [r.value for r in results] == list(values)
    for r, v in zip(results, values):
        alone = agvsim.run(**common, **kw(v))
        assert r.setting == setting and r.fn == 1.0
        assert [{k: x for k, x in row.items() if k != setting} for row in r.table] == alone.table
        assert all(row[setting] == v for row in r.table)
        assert samplestext(r) == samplestext(alone)
    with pytest.raises(ValueError):
        agvsim.study(setting="mass", values=(1, 2), **common)
    with pytest.raises(ValueError) as e:
        agvsim.study(setting="delay", values=(0, 7), **common)
    assert "the study's delay=7 refused: the delay must be a multiple of the 5 ms step" in str(e.value)



class Recording:
    """a law that notes its calls and starts, per mechanism: d and the heading error fed back."""

    def __init__(self):
        self.times = {}
        self.starts = []
        self.seen = None

    def reset(self, obs):
        # a run starts: the state of the run before is gone
        self.starts.append((obs.agv, obs.t, obs.agv in self.times))
        self.times[obs.agv] = []
        self.seen = (obs.period, obs.delay, obs.phi_rate_max)

    def __call__(self, obs):
        self.times[obs.agv].append(obs.t)
        return -math.atan(2.0 * obs.d) - 0.5 * obs.heading_error


@pytest.mark.parametrize("period,delay,steps", [(0.05, 0, 10), (0.1, 20, 20), (None, 0, None)])
def test_a_law_with_a_period_is_called_once_per_period_after_reset(period, delay, steps):
    law = Recording()
    rs = agvsim.study(path=3, params=(0, 3), fn=1.0, schemes="P", law=law, period=period,
                      steer_rate_max=30, offset=(0.02, 0), setting="delay", values=[delay])
    r = rs[0]
    assert [(a, t) for a, t, _ in law.starts] == [(1, 0.0), (2, 0.0), (3, 0.0)]
    assert law.seen == (period, delay / 1000.0, pytest.approx(math.radians(30)))
    calls = sum(len(ts) for ts in law.times.values())
    assert r.law_calls == calls
    for agv, ts in law.times.items():
        end = r.row(agv, "own")["end_time"]
        assert r.row(agv, "own")["outcome"] == "reached"
        if steps is None:
            # every stage: four calls a step
            assert len(ts) >= 4 * int(end / 0.005)
            continue
        assert ts == pytest.approx([i * steps * 0.005 for i in range(len(ts))], abs=1e-9)
        assert end - period - 1e-9 < ts[-1] <= end


@pytest.mark.parametrize("kwargs,message", [
    (dict(period=0.007), "agvsim: period 0.007 s refused: a law's period must be a multiple of the 5 ms step"),
    (dict(period=1.5), "agvsim: period 1.5 s refused"),
    (dict(period=0), "agvsim: period 0 s refused"),
    (dict(period=0.05, law=None), "agvsim: period 0.05 s is the own law's control period, and no law is given"),
])
def test_a_period_off_the_steps_is_refused_naming_it(kwargs, message):
    args = dict(law=lambda o: 0.0)
    args.update(kwargs)
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(".", r"\.")):
        agvsim.run(**args)


def test_to_pandas_gives_the_table():
    pandas = pytest.importorskip("pandas")
    r = agvsim.run(path=3, params=(0, 2), fn=1.0, schemes="P,pursuit")
    df = r.to_pandas()
    assert isinstance(df, pandas.DataFrame)
    assert len(df) == len(r.table)
    assert list(df["mode"]) == [row["mode"] for row in r.table]
    assert df.loc[(df["agv"] == 2) & (df["mode"] == 5), "max_abs_d"].iloc[0] == r.row(2, "pursuit")["max_abs_d"]
