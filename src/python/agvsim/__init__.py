"""agvsim: path-following feedback control of automated guided vehicles, from Python.

Three vehicle mechanisms (AGV 1 = 2DW1C, 2 = 1FDW1FS, 3 = 1RDW1FS) follow one
path under the program's own schemes P, d and D (run modes 2, 3, 4), the two
classic trackers pure pursuit and Stanley (5, 6) and, when you give one, a
steering law of your own (7); runs 0 and 1 are the CP motions at V1 and V2.

    import agvsim
    r = agvsim.run(path=1, params=(1, 2, 2), fn=1.0)
    r.table[0]                     # the summary row of AGV 1, run mode 0
    r.samples(2, "P")["d"]         # d(t) of the 1FDW1FS under P, a numpy array
    r.path.point(numpy.linspace(0, r.path_record["uf"], 50))

Your own law is a callable f(obs) -> phi_des [rad]; obs is an agvsim.Observation
(its fields and the path's queries: see that class). It is followed exactly as
the classic trackers follow theirs: driven at V2, turned towards phi_des at no
more than the steering rate limit, within the trackers' steering limit.

Calls, failures and threads:

* The law is called once per integrator stage, four times per 5 ms step; with
  period=T [s] (a multiple of the 5 ms step, 0.005 to 1 s) once at the start of
  every control period, its phi_des held until the next call (a zero-order
  hold, as a digital controller's).
* A law with a method reset(obs) is told of every run's start: reset is called
  with the run's first observation before the law's first call, so a law that
  keeps state (a filter, a warm start) starts each run afresh.
* A law returns a real number: an int, a float, or a numpy scalar or 0-d
  array of an integer or floating type. A law that raises, or returns anything
  else or a value that is not a finite number, ends its own run there with the
  outcome "error" and the message (up to 1000 bytes) in the row's "message";
  every other run goes on. A KeyboardInterrupt or SystemExit it raises ends
  the whole call.
* An Observation's fields are frozen at its call (an observation kept after
  it still reads them); its path queries hold only during the call.
* The engine's global state is one simulation at a time: the module holds a
  lock around each call, and a law that calls run or study gets RuntimeError.
  Every result owns copies of its arrays and hands out copies of its table, so
  two results never share memory and a result stays valid after later calls;
  its path queries read its own copy of the path.
* The computation runs on a thread of its own while the calling thread
  watches for Ctrl-C, which raises KeyboardInterrupt from the call within a
  sample of every run. The built-in runs use the engine's pool of worker
  threads with the GIL released; the runs of a law written in Python hold the
  GIL and run on the computation's thread, each value's after its other runs.

Refusals (a constant, an fn, an offset the program refuses) raise ValueError
with the program's message, naming the keyword; a wrong argument type raises
TypeError.
"""

import math
import numbers
import re
import threading
import warnings

from . import _agvsim
from ._agvsim import Observation

__all__ = ["run", "study", "grid", "summary", "Result", "Grid", "Observation", "SCHEMES", "COLUMNS"]

_lock = threading.Lock()

#: the schemes by name and their run modes
SCHEMES = {"P": 2, "d": 3, "D": 4, "pursuit": 5, "stanley": 6, "own": 7}
_MODE_NAMES = {m: n for n, m in SCHEMES.items()}
_MODE_NAMES.update({0: "CP V1", 1: "CP V2"})

#: the columns of a run's samples, as docs/data.md names them
COLUMNS = ("t", "s", "theta", "x", "y", "phi", "kappa", "u",
           "ds", "dtheta", "dx", "dy", "dphi", "dkappa", "du", "d", "e_F")

#: the figures' colours of the schemes, by run mode (the own law's, 7, as the web page draws it)
COLOURS = {2: "#0072B2", 3: "#D55E00", 4: "#009E73", 5: "#CC79A7", 6: "#E69F00", 7: "#56B4E9"}

_MECHANISMS = {1: "2DW1C", 2: "1FDW1FS", 3: "1RDW1FS"}


# The engine's refusals name the exporter's options; the module's name the
# keywords a caller typed: "--offset 0.3,-10 refused" is "offset=(0.3, -10) refused".
_OPTION_PAIR = re.compile(r"--(offset|noise|speeds) ([^ ,]+),([^ ,]+) refused")
_OPTION_ONE = re.compile(r"--(delay|steer-max|steer-rate-max|seed|wheelbase|lookahead|stanley-gain) ([^ ]+) refused")
_OPTION_STUDY = re.compile(r"--study ([a-z-]+)=([^ ]*) refused")


def _keywords(message):
    message = _OPTION_PAIR.sub(lambda m: "%s=(%s, %s) refused" % m.groups(), message)
    message = _OPTION_ONE.sub(lambda m: "%s=%s refused" % (m.group(1).replace("-", "_"), m.group(2)), message)
    message = _OPTION_STUDY.sub(lambda m: ("the study's %s=%s refused" % m.groups()) if m.group(2)
                                else "the study of %s refused" % m.group(1), message)
    return message.replace("without --noise", "without noise")


def _outside_law(who):
    # the engine is computing the very call that runs the law: another would overwrite it
    if _agvsim.inside_law():
        raise RuntimeError("%s cannot be called from inside a law" % who)


def _number(name, v, allow_none=True):
    if v is None and allow_none:
        return None
    if isinstance(v, bool) or not isinstance(v, numbers.Real):
        raise TypeError("agvsim: %s needs a number, not %s" % (name, type(v).__name__))
    f = float(v)
    if f == 0.0 and v != 0:
        # a Fraction, a long double or a decimal type below the doubles: not the 0 it would become
        raise ValueError("agvsim: %s=%s refused: it is not 0, but a double holds it only as 0" % (name, v))
    return f


def _pair(name, v):
    if v is None:
        return None
    if isinstance(v, (str, bytes)) or not hasattr(v, "__len__"):
        raise TypeError("agvsim: %s needs two numbers, not %s" % (name, type(v).__name__))
    return tuple(_number(name, x, False) for x in v)


def _schemes(schemes, law):
    if schemes is None:
        schemes = "P,d,D"
    if isinstance(schemes, str):
        names = ["P", "d", "D", "pursuit", "stanley"] if schemes == "all" else schemes.split(",")
    elif isinstance(schemes, (list, tuple, set)):
        names = list(schemes)
    else:
        raise TypeError("agvsim: schemes needs a text such as 'P,d,D' or 'all', or a list of names")
    mask = 0
    for n in names:
        if not isinstance(n, str):
            raise TypeError("agvsim: a scheme is named by a text, not %s" % type(n).__name__)
        if n not in SCHEMES:
            raise ValueError("agvsim: the schemes need a list of P,d,D,pursuit,stanley,own, or all")
        mask |= 1 << SCHEMES[n]
    if law is not None:
        mask |= 1 << SCHEMES["own"]
    return mask


# The largest whole number a keyword passes to the engine as its int.
_INT_MAX = 2 ** 31 - 1


def _arguments(path, params, fn, points, wheelbase, speeds):
    if isinstance(path, bool) or not isinstance(path, numbers.Integral):
        raise TypeError("agvsim: path needs a whole number, not %s" % type(path).__name__)
    if not 0 <= path <= _INT_MAX:
        raise ValueError("agvsim: path=%d refused: a path number is 1 to 5 or 11 to 16" % path)
    if params is None:
        params = ()
    if isinstance(params, (str, bytes)) or not hasattr(params, "__len__"):
        raise TypeError("agvsim: params needs a sequence of numbers, not %s" % type(params).__name__)
    params = [_number("params", p, False) for p in params]
    if points is not None and not isinstance(points, str):
        raise TypeError("agvsim: points needs a file name")
    return int(path), params


class PathQueries:
    """The path's queries, vectorised over numpy arrays of the parameter u.

    point(u) -> (x [m], y [m], theta [rad]); curvature(u) -> kappa [1/m];
    arclength(u) -> s [m] from u = 0; query(u) -> a dict of all five
    (x, y, theta, kappa, s), each of u's shape.

    They read the result's own copy of its path, never the engine: they answer
    inside a law and after any later call, and a points path never reads its
    file again.
    """

    def __init__(self, path):
        self._path = path

    def query(self, u):
        import numpy
        return self._path.query(numpy.asarray(u, dtype=float))

    def point(self, u):
        q = self.query(u)
        return q["x"], q["y"], q["theta"]

    def curvature(self, u):
        return self.query(u)["kappa"]

    def arclength(self, u):
        return self.query(u)["s"]


class Result:
    """One value of fn computed: its table, samples, gains and path.

    table        a list of dicts, one per run shown, the table's columns (docs/data.md)
                 and 'message' (why an own law's run failed, else '')
    samples(agv, scheme)  a dict of numpy arrays named as the samples file's columns
    path         the path's queries (PathQueries)
    gains        the nine gains and the trackers' tuning, as the '# gains' line
    path_record  uf, sf and the start and end poses, as the '# path' line
    law_calls    how many times the own law was called (the whole study's)
    """

    def __init__(self, value, path_record, path, law_calls, messages):
        self.fn = value["fn"]
        self.setting = value["setting"]  # what a study varies: "fn", "delay", ...
        self.value = value["value"]      # its value in this result (fn itself in an fn study)
        self._table = value["table"]
        self._gains = value["gains"]
        self._path_record = dict(path_record)
        self.path = path
        self.law_calls = law_calls
        self.messages = messages
        self._samples = value["samples"]
        self.setting2 = value.get("setting2")  # a grid's second setting, None in a study
        self.value2 = value.get("value2")      # its value in this result
        self.failed = value.get("failed", False)  # the value's runs could not all be computed

    # The result's own data are handed out as copies: a caller's change to one
    # changes nothing of the result.
    @property
    def table(self):
        return [dict(row) for row in self._table]

    @property
    def gains(self):
        return dict(self._gains)

    @property
    def path_record(self):
        return dict(self._path_record)

    def samples(self, agv, scheme):
        """the samples of mechanism agv (1..3) under scheme (a name or a run mode 0..7)."""
        m = SCHEMES[scheme] if isinstance(scheme, str) else int(scheme)
        key = (int(agv), m)
        if self._samples is None:
            raise KeyError("agvsim: this result kept its table only (keep='table'): no samples")
        if key not in self._samples:
            raise KeyError("agvsim: no samples of AGV %s under %r in this result" % (agv, scheme))
        return {k: v.copy() for k, v in self._samples[key].items()}

    def row(self, agv, scheme):
        """the table's row of mechanism agv under scheme."""
        m = SCHEMES[scheme] if isinstance(scheme, str) else int(scheme)
        for r in self._table:
            if r["agv"] == agv and r["mode"] == m:
                return dict(r)
        raise KeyError("agvsim: no row of AGV %s under %r in this result" % (agv, scheme))

    def to_pandas(self):
        """the table as a pandas DataFrame (pandas must be installed)."""
        import pandas
        return pandas.DataFrame(self.table)

    def plot(self, agvs=(1, 2, 3), schemes=None, fig=None):
        """the plan view and d(t) of the chosen runs with matplotlib, as the exporter's
        figures draw them: the CP path, the schemes in their colours, the path's start and
        end, a cross where a run ended without reaching the end (lost the path, or failed),
        a dot for a run of one sample, and a legend in every panel; returns the figure."""
        import matplotlib.pyplot as plt
        modes = sorted({m for (_, m) in self._samples if m >= 2}) if schemes is None else \
            [SCHEMES[s] if isinstance(s, str) else int(s) for s in schemes]
        agvs = list(agvs)
        if fig is None:
            fig = plt.figure(figsize=(10, 3.2 * len(agvs)))
        axes = fig.subplots(len(agvs), 2, squeeze=False)
        outcome = {(r["agv"], r["mode"]): r["outcome"] for r in self._table}
        rec = self._path_record
        for row, agv in enumerate(agvs):
            plan, dev = axes[row]
            cp = self._samples.get((agv, 1))
            if cp is not None:
                plan.plot(cp["x"], cp["y"], color="red", lw=1, label="CP path")
            crossed = False
            for m in modes:
                s = self._samples.get((agv, m))
                if s is None:
                    continue
                name = _MODE_NAMES[m]
                # a run of one sample is a point: a line through it would not show
                style = dict(color=COLOURS[m], lw=1.2, label=name, marker="o" if len(s["t"]) == 1 else None,
                             ms=3)
                plan.plot(s["x"], s["y"], **style)
                dev.plot(s["t"], s["d"], **style)
                if outcome.get((agv, m), "reached") != "reached":
                    cross = dict(color=COLOURS[m], marker="x", ms=7, mew=1.5, ls="none")
                    plan.plot(s["x"][-1:], s["y"][-1:], **cross)
                    dev.plot(s["t"][-1:], s["d"][-1:], **cross)
                    crossed = True
            if "x0" in rec:
                plan.plot([rec["x0"]], [rec["y0"]], "o", color="red", ms=4, label="start, end")
                plan.plot([rec["xe"]], [rec["ye"]], "o", color="red", mfc="white", ms=4)
            if crossed:
                for panel in (plan, dev):
                    panel.plot([], [], color="0.3", marker="x", ms=7, mew=1.5, ls="none",
                               label="did not reach the end")
            plan.set_aspect("equal", adjustable="datalim")
            plan.set_title("AGV %d (%s): plan view" % (agv, _MECHANISMS[agv]))
            plan.set_xlabel("x [m]")
            plan.set_ylabel("y [m]")
            plan.legend(fontsize="small")
            dev.set_title("AGV %d: d(t)" % agv)
            dev.set_xlabel("t [s]")
            dev.set_ylabel("d [m]")
            dev.axhline(0.0, color="0.6", lw=0.6)
            dev.legend(fontsize="small")
        fig.tight_layout()
        return fig


# The settings agvsim.study can vary besides fn, as the exporter's --study names them.
SETTINGS = ("fn", "delay", "noise-d", "noise-psi", "lookahead", "stanley-gain", "offset-d", "offset-psi",
            "steer-max", "steer-rate-max", "wheelbase", "speed", "seed")


# What gives each studied setting besides the study: its keyword and, for a
# keyword of two numbers, the field of the setting (None: the whole value). A
# study and its keyword both given name the setting twice; for a pair the other
# field is the keyword's alone (a study of noise-d takes sigma psi from noise),
# so the studied field must be left 0 there. A study of speed keeps V2 at the
# ratio speeds gives: that keyword gives the ratio, not V1 twice.
_STUDY_KEYWORDS = {"delay": ("delay", None), "noise-d": ("noise", 0), "noise-psi": ("noise", 1),
                   "lookahead": ("lookahead", None), "stanley-gain": ("stanley_gain", None),
                   "offset-d": ("offset", 0), "offset-psi": ("offset", 1), "steer-max": ("steer_max", None),
                   "steer-rate-max": ("steer_rate_max", None), "wheelbase": ("wheelbase", None),
                   "seed": ("seed", None)}


def _given_twice(setting, given):
    """refuses a studied setting that its own keyword gives too (given: the keywords' values)."""
    if setting not in _STUDY_KEYWORDS:
        return
    keyword, field = _STUDY_KEYWORDS[setting]
    value = given[keyword]
    if value is None:
        return
    if field is None:
        raise ValueError("agvsim: the study of %s and %s=%r both give %s: give one of them"
                         % (setting, keyword, value, setting))
    try:
        studied = value[field]
    except (TypeError, IndexError, KeyError):
        return  # the keyword's own reader refuses a value that is no pair
    if studied != 0:
        raise ValueError("agvsim: the study of %s and %s=%r both give %s: give 0 for it in %s"
                         % (setting, keyword, value, setting, keyword))


def _compute(path, params, fn, schemes, offset, steer_max, steer_rate_max, lookahead, stanley_gain, law,
             threads, lang, wheelbase, speeds, points, delay=None, noise=None, seed=None, setting="fn",
             values=(), period=None, setting2="", values2=(), keep="all"):
    given = dict(delay=delay, noise=noise, lookahead=lookahead, stanley_gain=stanley_gain, offset=offset,
                 steer_max=steer_max, steer_rate_max=steer_rate_max, wheelbase=wheelbase, seed=seed)
    for studied in (setting, setting2):
        _given_twice(studied, given)
    path, params = _arguments(path, params, fn, points, wheelbase, speeds)
    fns = [_number("fn", f, False) for f in fn]
    if law is not None and not callable(law):
        raise TypeError("agvsim: law needs a callable f(obs) -> float, not %s" % type(law).__name__)
    mask = _schemes(schemes, law)
    offset = _pair("offset", offset)
    speeds = _pair("speeds", speeds)
    steer_max = _number("steer_max", steer_max)
    steer_rate_max = _number("steer_rate_max", steer_rate_max)
    lookahead = _number("lookahead", lookahead)
    stanley_gain = _number("stanley_gain", stanley_gain)
    wheelbase = _number("wheelbase", wheelbase)
    delay = _number("delay", delay)
    if period is None and law is not None:
        # a ready law (agvsim.laws) is designed for its own period, which the run then takes
        period = getattr(law, "period", None)
    period = _number("period", period)
    if period is not None and law is None:
        raise ValueError("agvsim: period %g s is the own law's control period, and no law is given" % period)
    noise = _pair("noise", noise)
    if seed is not None and (isinstance(seed, bool) or not isinstance(seed, numbers.Integral)):
        raise TypeError("agvsim: seed needs a whole number, not %s" % type(seed).__name__)
    if seed is not None and not 0 <= seed <= 2 ** 53:
        raise ValueError("agvsim: seed=%d refused: a seed is a whole number from 0 to 2**53" % seed)
    if setting not in SETTINGS:
        raise ValueError("agvsim: setting needs one of %s, not %r" % (", ".join(SETTINGS), setting))
    values = [_number(setting, v, False) for v in values]
    values2 = [_number(setting2, v, False) for v in values2]
    if keep not in ("all", "table"):
        raise ValueError("agvsim: keep needs 'all' (tables and samples) or 'table' (tables and metrics only), "
                         "not %r" % (keep,))
    if threads is None:
        threads = 0
    elif isinstance(threads, bool) or not isinstance(threads, numbers.Integral):
        raise TypeError("agvsim: threads needs a whole number, not %s" % type(threads).__name__)
    elif threads < 1:
        raise ValueError("agvsim: threads=%d refused: it needs a whole number >= 1" % threads)
    else:
        # more workers than a batch has runs are as many as it has (the exporter's --threads)
        threads = min(threads, _agvsim.threads_max)
    if not isinstance(lang, str):
        raise TypeError("agvsim: lang needs 'en' or 'ja'")
    with _lock:
        try:
            out = _agvsim.simulate_study(path, params, fns, mask, offset, steer_max, steer_rate_max, lookahead,
                                         stanley_gain, law, int(threads), lang, wheelbase, speeds, points, delay,
                                         noise, seed, setting, values, period, setting2, values2, keep == "all")
        except ValueError as e:
            raise ValueError(_keywords(str(e))) from None
    if out["warning"]:
        # fn values outside the range the loop is designed for are computed, as the exporter does
        warnings.warn(out["warning"], RuntimeWarning, stacklevel=3)
    for text in out["failed"]:
        # a value of a study whose runs could not be computed: its rows carry the outcome
        warnings.warn(text, RuntimeWarning, stacklevel=3)
    queries = PathQueries(out["path"])
    return [Result(v, out["path_record"], queries, out["law_calls"], out["messages"]) for v in out["values"]]


def run(path=1, params=(1, 2, 2), fn=1.0, schemes="P,d,D", offset=None, steer_max=None, steer_rate_max=None,
        lookahead=None, stanley_gain=None, law=None, threads=None, lang="en", wheelbase=None, speeds=None,
        points=None, delay=None, noise=None, seed=None, period=None):
    """computes every run of one path at one fn [Hz] and returns a Result.

    path, params   the path number and its constants in the dialogue's order (path 5:
                   points, a file of x,y lines, and no params)
    schemes        'P,d,D' (default), 'all', or a list of P, d, D, pursuit, stanley, own
    offset         (d0 [m], psi0 [deg]): every feedback run starts beside the path
    steer_max      steering angle limit [deg]; steer_rate_max steering rate limit [deg/s]
    lookahead      pure pursuit's look-ahead [m]; stanley_gain Stanley's gain [1/s]
    law            your own law f(obs) -> phi_des [rad]; adds the scheme 'own'
    threads        the engine's workers (default: AGVSIM_THREADS, else the hardware's)
    lang           'en' or 'ja': the language of the engine's messages
    wheelbase      the wheel base [m]; speeds (V1, V2) [m/s]
    delay          the sensor reports this late [ms], a multiple of 5 up to 1000
    noise          (sigma_d [m], sigma_psi [deg]): Gaussian noise on the measured d and heading
    seed           the noise's seed, a whole number 0 to 2**53 (the same draws on every build)
    period         the law's control period [s], a multiple of 0.005 from 0.005 to 1: the law
                   is called once a period and its phi_des held; None: at every stage
    """
    _outside_law("agvsim.run")
    if isinstance(fn, (list, tuple)) or (hasattr(fn, "__len__") and not isinstance(fn, str)):
        raise TypeError("agvsim: run takes one fn; agvsim.study takes a list")
    if params is None and path == 5:
        params = ()
    if path == 5 and points is not None and params == (1, 2, 2):
        params = ()
    return _compute(path, params, [fn], schemes, offset, steer_max, steer_rate_max, lookahead, stanley_gain,
                    law, threads, lang, wheelbase, speeds, points, delay, noise, seed, period=period)[0]


def study(path=1, params=(1, 2, 2), fn=None, schemes="P,d,D", offset=None, steer_max=None,
          steer_rate_max=None, lookahead=None, stanley_gain=None, law=None, threads=None, lang="en",
          wheelbase=None, speeds=None, points=None, delay=None, noise=None, seed=None, setting="fn", values=None,
          period=None, keep="all", client=None):
    """computes run(...) for every value of a study; returns one Result per value.

    setting "fn" (default): the values are the list fn [Hz] (0.5, 1, 2 when left
    out), all on one pool. Any other of SETTINGS ("delay" [ms], "noise-d" [m], "noise-psi" [deg],
    "lookahead" [m], "stanley-gain" [1/s], "offset-d" [m], "offset-psi" [deg],
    "steer-max" [deg], "steer-rate-max" [deg/s], "wheelbase" [m], "speed" V1 [m/s]
    with V2 at its ratio): the list values of that setting at the one fn; the
    other keywords give the rest (fn 1 Hz when left out). Each Result's value
    is its setting's value. "seed" (with noise): the runs at every seed.

    keep="table" keeps each value's table and metrics and drops its samples
    (a large study's memory is then its rows). client, a dask.distributed
    Client: the values are cut into chunks, each computed in a worker process,
    and the results come back in the values' order, bit for bit those of the
    call without it (agvsim.studies).
    """
    _outside_law("agvsim.study")
    if setting != "fn":
        if values is None or isinstance(values, (str, bytes)) or not hasattr(values, "__iter__"):
            raise TypeError("agvsim: study of %r needs a list of values" % setting)
        if fn is None:
            fn = 1.0
        if isinstance(fn, (list, tuple)) or (hasattr(fn, "__len__") and not isinstance(fn, str)):
            raise TypeError("agvsim: a study of %r takes one fn" % setting)
        fn = [fn]
        values = list(values)
    else:
        if values is not None and fn is not None:
            raise ValueError("agvsim: a study of fn takes its values from fn or from values: give one of them")
        if values is not None:
            fn = values
        if fn is None:
            fn = (0.5, 1.0, 2.0)
        if isinstance(fn, (str, bytes)) or not hasattr(fn, "__iter__"):
            raise TypeError("agvsim: study needs a list of fn values")
        fn = list(fn)
        values = ()
    if path == 5 and points is not None and params == (1, 2, 2):
        params = ()
    if setting == "seed" and any(isinstance(v, bool) or not isinstance(v, numbers.Integral) for v in values):
        raise TypeError("agvsim: a study of 'seed' takes whole numbers")
    arguments = dict(path=path, params=params, fn=fn, schemes=schemes, offset=offset, steer_max=steer_max,
                     steer_rate_max=steer_rate_max, lookahead=lookahead, stanley_gain=stanley_gain, law=law,
                     threads=threads, lang=lang, wheelbase=wheelbase, speeds=speeds, points=points, delay=delay,
                     noise=noise, seed=seed, setting=setting, values=values, period=period, keep=keep)
    if client is not None:
        from . import studies
        return studies.distributed(client, arguments)
    return _compute(**arguments)


def _hook(name, path, params, fn, schemes, threads=0):
    """the classic trackers' own phi_des through the own-law slot, in C++ (for the tests)."""
    _outside_law("agvsim._hook")
    with _lock:
        out = _agvsim.simulate_hook(name, int(path), [float(p) for p in params], [float(f) for f in fn],
                                    _schemes(schemes, None) | (1 << SCHEMES["own"]), int(threads))
    return [Result(v, {}, None, 0, "") for v in out["values"]]


from .studies import Grid, grid, summary  # noqa: E402  (they build on the above)
