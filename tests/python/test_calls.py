"""A call of the module under a user's hands: Ctrl-C during it, a law that
calls the module, what a law returns and how it fails, and results that keep
their path. A case that could hang runs in a child interpreter with a timeout."""
import math
import os
import subprocess
import sys
import textwrap

import numpy
import pytest

import agvsim

# a child gets the module this interpreter imported
PYTHONPATH = os.path.dirname(os.path.dirname(agvsim.__file__))


def child(code, timeout=10):
    """runs code in a fresh interpreter; returns its standard output."""
    env = dict(os.environ, PYTHONPATH=PYTHONPATH)
    p = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, env=env,
                       timeout=timeout)
    assert p.returncode == 0, p.stderr
    return p.stdout


# A study that would take minutes, Ctrl-C'd after 0.3 s: the call raises
# KeyboardInterrupt long before, no thread of it is left, and the next call works.
INTERRUPTED = """
    import os, signal, threading, time
    import agvsim

    def sleepy(o):
        time.sleep(0.001)
        return -0.5 * o.d

    law = {law}
    threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
    start = time.monotonic()
    try:
        agvsim.study(fn=[1.0] * 300, law=law, threads={threads})
        print("returned")
    except KeyboardInterrupt:
        print("interrupted %.1f" % (time.monotonic() - start))
    time.sleep(0.05)  # the timer's thread ends
    print("threads", len(os.listdir("/proc/self/task")))
    print("then", agvsim.run(schemes="P", threads={threads}).row(1, "P")["outcome"])
"""


@pytest.mark.parametrize("law,threads", [("None", 1), ("None", 4), ("sleepy", 1), ("lambda o: -0.5 * o.d", 4)])
def test_ctrl_c_ends_a_study_at_once_and_leaves_the_module_usable(law, threads):
    out = child(INTERRUPTED.format(law=law, threads=threads)).split("\n")
    assert out[0].startswith("interrupted "), out
    assert float(out[0].split()[1]) < 5.0  # the study alone would take minutes
    assert out[1] == "threads 1"
    assert out[2] == "then reached"


def test_a_laws_keyboard_interrupt_ends_the_call():
    calls = []

    def law(o):
        calls.append(o.t)
        if len(calls) == 50:
            raise KeyboardInterrupt
        return 0.0

    with pytest.raises(KeyboardInterrupt):
        agvsim.study(fn=[1.0, 2.0, 3.0], schemes="P", law=law)
    assert len(calls) == 50  # nothing more was asked of the law
    assert agvsim.run(schemes="P").row(2, "P")["outcome"] == "reached"


def test_a_law_that_calls_the_module_is_told_it_cannot_and_its_path_queries_work():
    out = child("""
        import numpy
        import agvsim
        from agvsim import _agvsim

        prev = agvsim.run(path=15, params=(2, 1), schemes="P")
        seen = []

        def law(o):
            if o.agv == 1 and o.t == 0.0:
                seen.append(prev.path.point(numpy.array([0.5]))[1][0])
                seen.append(prev.path.curvature([0.5])[0])
                for call in (lambda: agvsim.run(), lambda: agvsim.study(fn=[1.0]),
                             lambda: _agvsim.simulate(1, [1, 2, 2], [1.0] * 200, 4, None, None, None, None, None,
                                                      None, 1, "en", None, None, None, None, None, None, "fn", [], None)):
                    try:
                        call()
                        seen.append("computed")
                    except RuntimeError as e:
                        seen.append(str(e))
            return -0.5 * o.d

        r = agvsim.run(schemes="P", law=law)
        print(r.row(1, "own")["outcome"] != "error")
        for s in seen:
            print(s)
    """).split("\n")
    assert out[0] == "True"
    assert float(out[1]) == pytest.approx(2.0 * math.sin(0.5), abs=1e-12)
    assert float(out[2]) == pytest.approx(0.5, abs=1e-12)
    assert out[3:6] == ["agvsim.run cannot be called from inside a law",
                        "agvsim.study cannot be called from inside a law",
                        "_agvsim.simulate cannot be called from inside a law"]


def test_a_results_path_is_its_own_copy(tmp_path):
    points = tmp_path / "points.csv"
    points.write_text("0,0\n1,0.1\n2,0.1\n3,0\n")
    r5 = agvsim.run(path=5, points=str(points), schemes="P")
    before = r5.path.query([0.0, 1.0, 2.5])
    points.write_text("0,0\n1,3\n2,3\n3,0\n")
    assert r5.path.point([1.0])[1][0] == pytest.approx(0.1, abs=1e-12)
    points.unlink()
    agvsim.run(path=11, params=(3, 1.5), schemes="P")
    after = r5.path.query([0.0, 1.0, 2.5])
    for k in before:
        assert after[k].tobytes() == before[k].tobytes()


def failing_after(n, value):
    """a law that steers gently, then returns value (or raises it) on AGV 2 from its nth call."""
    calls = [0]

    def law(o):
        if o.agv == 2:
            calls[0] += 1
            if calls[0] >= n:
                if isinstance(value, BaseException):
                    raise value
                return value
        return -0.5 * o.d
    return law


class Unprintable(Exception):
    def __str__(self):
        raise RuntimeError("no text")


@pytest.fixture(scope="module")
def sound():
    """the runs of the gentle law that never fails."""
    return agvsim.run(schemes="P", law=lambda o: -0.5 * o.d)


# Whatever a law returns or raises ends only its own run, with the outcome
# error and a message that says what it was.
@pytest.mark.parametrize("value,message", [
    ("0.3", "the law returned a str, not a number"),
    (True, "the law returned a bool, not a number"),
    (None, "the law returned None, not a number"),
    ([0.1], "the law returned a list, not a number"),
    (10 ** 400, "the law returned an int beyond the range of a double"),
    (1j, "the law returned a complex, not a number"),
    (numpy.bool_(True), "the law returned a numpy bool, not a number"),
    (numpy.array([0.1]), "the law returned an array of shape (1,), not a number"),
    (Unprintable(), "Unprintable (its text cannot be shown: str() raised RuntimeError)"),
    (ValueError("é" * 300), "ValueError: " + "é" * 300),
], ids=lambda v: type(v).__name__)
def test_an_odd_return_or_failure_ends_only_the_laws_run(value, message, sound):
    r = agvsim.run(schemes="P", law=failing_after(30, value))
    for a, b in zip(sound.table, r.table):
        if (b["agv"], b["mode"]) == (2, 7):
            assert (b["outcome"], b["message"]) == ("error", message)
        else:
            assert a == b


def test_a_long_message_is_cut_whole_characters_within_1000_bytes():
    text = "経路から外れた。" * 200
    r = agvsim.run(schemes="P", law=failing_after(1, RuntimeError(text)))
    m = r.row(2, "own")["message"]
    full = "RuntimeError: " + text
    assert full.startswith(m) and 990 <= len(m.encode()) <= 1000


@pytest.mark.parametrize("value", [numpy.float32(-0.01), numpy.int64(0), numpy.array(-0.01), numpy.uint8(0), 0])
def test_a_law_may_return_a_real_numpy_scalar_or_an_int(value):
    r = agvsim.run(schemes="P", law=lambda o: value)
    plain = agvsim.run(schemes="P", law=lambda o: float(value))
    assert r.table == plain.table
    assert r.row(1, "own")["outcome"] != "error"


def test_an_observation_kept_after_its_call_stays_as_it_was():
    kept = []

    def law(o):
        if not kept:
            kept.append(o)
            kept.append((o.t, o.x, o.d, o.uf, o.lookahead))
        return -0.5 * o.d

    agvsim.run(schemes="P", law=law)
    o, fields = kept
    agvsim.run(path=15, params=(2, 1.1), schemes="P", law=lambda o: 0.0)
    assert (o.t, o.x, o.d, o.uf, o.lookahead) == fields
    assert o.uf == 4.0
    with pytest.raises(ValueError):
        o.point(1.0)


def test_a_points_file_is_refused_in_the_calls_language_from_the_first_call():
    out = child("""
        import agvsim
        for lang in ("en", "ja", "en"):
            try:
                agvsim.run(path=5, points="/nonexistent/points.csv", lang=lang)
            except ValueError as e:
                print(e)
    """).split("\n")
    assert out[:3] == ["/nonexistent/points.csv: cannot read the points file (No such file or directory)",
                       "/nonexistent/points.csv: 点列ファイルを読めない (No such file or directory)",
                       "/nonexistent/points.csv: cannot read the points file (No such file or directory)"]


def test_a_refused_huge_study_takes_no_memory_first():
    out = child("""
        import resource
        import agvsim
        try:
            agvsim.study(fn=[1.0] * 10 ** 6)
        except ValueError as e:
            print(e)
        print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024)
    """).split("\n")
    assert out[0] == "agvsim: a study has 1 to 1000 fn values, not 1000000"
    assert int(out[1]) < 100  # MiB: the values' store would be gigabytes


def test_a_study_of_another_setting_takes_the_default_fn():
    results = agvsim.study(setting="delay", values=[0, 50], schemes="P")
    assert [(r.fn, r.value) for r in results] == [(1.0, 0.0), (1.0, 50.0)]


def test_an_own_run_that_overflows_says_so_on_one_line():
    # the 2DW1C swings from side to side and never gets to the end
    r = agvsim.run(path=3, params=(0, 40), schemes="P", law=lambda o: math.copysign(0.5, math.sin(o.t)) - 0.3 * o.d)
    row = r.row(1, "own")
    assert row["outcome"] == "overflow"
    assert row["message"] and row["message"].strip() == row["message"]


def test_a_results_table_gains_and_record_are_handed_out_as_copies():
    r = agvsim.run(schemes="P")
    r.table[0]["count"] = -1
    r.row(1, "P")["count"] = -1
    r.gains["Kd1"] = -1
    r.path_record["uf"] = -1
    assert r.table[0]["count"] > 0 and r.row(1, "P")["count"] > 0
    assert r.gains["Kd1"] > 0 and r.path_record["uf"] == 4.0


def test_the_plot_shows_a_run_of_one_sample_crosses_a_run_that_failed_and_has_legends():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    # the own run fails in its first interval: one sample, and no end reached
    r = agvsim.run(schemes="P", law=lambda o: 0.0 if o.t < 0.01 else 1 / 0)
    assert len(r.samples(1, "own")["t"]) == 1
    fig = r.plot(agvs=(1,))
    plan, dev = fig.axes
    for panel in (plan, dev):
        own = [l for l in panel.get_lines() if l.get_label() == "own"]
        assert own and own[0].get_marker() == "o"  # a point, not an empty line
        crosses = [l for l in panel.get_lines() if l.get_marker() == "x" and len(l.get_xdata()) == 1]
        assert [l.get_color() for l in crosses] == [agvsim.COLOURS[7]]
        labels = [t.get_text() for t in panel.get_legend().get_texts()]
        assert "own" in labels and "did not reach the end" in labels
    assert "start, end" in [t.get_text() for t in plan.get_legend().get_texts()]


# The engine's refusals name the exporter's options; the module's name its keywords.
@pytest.mark.parametrize("call,message", [
    (lambda: agvsim.run(offset=(0.3, -10)), "agvsim: offset=(0.3, -10) refused on path 1: "),
    (lambda: agvsim.run(noise=(5, 0)), "agvsim: noise=(5, 0) refused: "),
    (lambda: agvsim.run(steer_rate_max=20000), "agvsim: steer_rate_max=20000 refused: "),
    (lambda: agvsim.study(setting="delay", values=[0, 7]), "agvsim: the study's delay=7 refused: "),
    (lambda: agvsim.study(setting="lookahead", values=[0.1, 5]), "agvsim: the study of lookahead refused: "),
])
def test_a_refusal_names_the_keyword(call, message):
    with pytest.raises(ValueError) as e:
        call()
    assert str(e.value).startswith(message)
    assert "--" not in str(e.value)


# A studied setting given by its own keyword too names it twice, as the
# exporter's --study with its option does; for a pair only the studied field
# must be left 0, and speeds (V2's ratio) goes with a study of speed.
@pytest.mark.parametrize("keywords,refused", [
    (dict(setting="delay", values=[0, 50], delay=50), "the study of delay and delay=50 both give delay"),
    (dict(setting="seed", values=[0, 1], noise=(0.01, 0), seed=3), "the study of seed and seed=3"),
    (dict(setting="noise-d", values=[0, 0.01], noise=(0.02, 0.5)), "give 0 for it in noise"),
    (dict(setting="offset-psi", values=[0, 5], offset=(0.02, 5)), "give 0 for it in offset"),
    (dict(fn=[1.0], values=[0.5, 1.0]), "takes its values from fn or from values"),
    (dict(setting="noise-d", values=[0, 0.01], noise=(0, 0.5)), None),
    (dict(setting="speed", values=[1.0], speeds=(1.0, 0.5)), None),
])
def test_a_setting_given_by_its_study_and_its_keyword_is_refused(keywords, refused):
    call = dict(path=3, params=(0, 2), schemes="P", **keywords)
    if refused is None:
        assert len(agvsim.study(**call)) == len(keywords["values"])
        return
    with pytest.raises(ValueError) as e:
        agvsim.study(**call)
    assert refused in str(e.value)


def test_a_grid_refuses_a_setting_its_keyword_gives_too():
    with pytest.raises(ValueError) as e:
        agvsim.grid(path=3, params=(0, 2), schemes="P", settings={"fn": [1.0], "delay": [0, 50]}, delay=50)
    assert "both give delay" in str(e.value)
