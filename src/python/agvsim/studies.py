"""Studies at scale: grids of two settings, seeds and their summary, and a
cluster of worker processes through dask.distributed.

    g = agvsim.grid(path=3, params=(0, 5), offset=(0.001, 0),
                    settings={"fn": numpy.arange(0.5, 2.01, 0.1), "delay": range(0, 201, 5)})
    g.values("rms_d", 1, "P")      # a 2-D array: one row per fn, one column per delay
    g.outcomes(1, "P")             # the outcome words in the same shape
    g.plot(metric="rms_d")         # the map, as the exporter's --plot draws it

    rs = agvsim.study(path=1, noise=(0.005, 0.5), setting="seed", values=range(100))
    agvsim.summary(rs, "rms_d")    # mean, std, percentiles and outcomes per run

Nothing of Dask is imported without client=.
"""

import math
import numbers
import warnings

from . import _compute, SCHEMES, _MECHANISMS, _MODE_NAMES, _outside_law

#: the metrics of a run a map or a summary reads (the table's columns)
METRICS = ("rms_d", "max_abs_d", "end_dist", "settle_time", "end_time")

#: how a figure names each setting, with its unit
LABELS = {"fn": "fn [Hz]", "delay": "delay [ms]", "noise-d": "noise σd [m]", "noise-psi": "noise σψ [deg]",
          "lookahead": "look-ahead Ld [m]", "stanley-gain": "Stanley gain k [1/s]", "offset-d": "offset d0 [m]",
          "offset-psi": "offset ψ0 [deg]", "steer-max": "steering limit [deg]",
          "steer-rate-max": "steering rate limit [deg/s]", "wheelbase": "wheel base Lw [m]",
          "speed": "speed V1 [m/s]", "seed": "seed"}

#: the percentiles a summary gives [%]
PERCENTILES = (5, 50, 95)


def _mode(scheme):
    return SCHEMES[scheme] if isinstance(scheme, str) else int(scheme)


def _values_list(name, values):
    if isinstance(values, (str, bytes)) or not hasattr(values, "__iter__"):
        raise TypeError("agvsim: the values of %r need a list" % name)
    values = list(values)
    if not values:
        raise ValueError("agvsim: the values of %r are empty" % name)
    return values


class Grid:
    """The runs of every pair of values of two settings.

    settings     the two settings' names, the first outermost
    axes         their values (two lists)
    results      one Result per pair, the first setting's values outermost
    table        every pair's rows, each with both settings
    values(metric, agv, scheme)  a 2-D numpy array of shape (len(first), len(second));
                 NaN where a run has no value (no settle time)
    outcomes(agv, scheme)        the outcome words in the same shape
    """

    def __init__(self, names, axes, results):
        self.settings = tuple(names)
        self.axes = [list(a) for a in axes]
        self.results = results

    @property
    def shape(self):
        return len(self.axes[0]), len(self.axes[1])

    @property
    def table(self):
        return [row for r in self.results for row in r.table]

    def _cell(self, i, j):
        return self.results[i * len(self.axes[1]) + j]

    def values(self, metric, agv, scheme):
        """the metric of mechanism agv under scheme at every pair, as a 2-D array."""
        import numpy
        if metric not in METRICS:
            raise ValueError("agvsim: metric needs one of %s, not %r" % (", ".join(METRICS), metric))
        m = _mode(scheme)
        out = numpy.full(self.shape, numpy.nan)
        for i in range(self.shape[0]):
            for j in range(self.shape[1]):
                v = self._cell(i, j).row(agv, m)[metric]
                if v is not None:
                    out[i, j] = v
        return out

    def outcomes(self, agv, scheme):
        """the outcome word of mechanism agv under scheme at every pair, as a 2-D array."""
        import numpy
        m = _mode(scheme)
        out = numpy.empty(self.shape, dtype=object)
        for i in range(self.shape[0]):
            for j in range(self.shape[1]):
                out[i, j] = self._cell(i, j).row(agv, m)["outcome"]
        return out

    def to_pandas(self):
        """the table as a pandas DataFrame (pandas must be installed)."""
        import pandas
        return pandas.DataFrame(self.table)

    def plot(self, metric="rms_d", agvs=(1, 2, 3), schemes=None, fig=None):
        """the map with matplotlib, as the exporter's --plot draws a grid: one panel per
        mechanism (rows) and scheme (columns), x the first setting, y the second, the
        metric's colour on one perceptually uniform scale (logarithmic where the positive
        values span more than two decades), grey where a run has no value, a cross where
        it did not reach the end; returns the figure."""
        import matplotlib.pyplot as plt
        import numpy
        from matplotlib import colors
        modes = sorted({row["mode"] for row in self.results[0].table if row["mode"] >= 2}) if schemes is None \
            else [_mode(s) for s in schemes]
        agvs = list(agvs)
        data = {(a, m): self.values(metric, a, m) for a in agvs for m in modes}
        every = numpy.concatenate([d[numpy.isfinite(d)] for d in data.values()] + [numpy.zeros(0)])
        positive = every[every > 0]
        if positive.size and every.max() / positive.min() > 100.0:
            norm = colors.LogNorm(vmin=positive.min(), vmax=every.max())
        else:
            norm = colors.Normalize(vmin=every.min() if every.size else 0, vmax=every.max() if every.size else 1)
        cmap = plt.get_cmap("viridis").copy()
        cmap.set_bad("0.78")
        if fig is None:
            fig = plt.figure(figsize=(3.4 * len(modes) + 1.2, 3.0 * len(agvs)), constrained_layout=True)
        axes = fig.subplots(len(agvs), len(modes), squeeze=False)
        x, y = numpy.asarray(self.axes[0], float), numpy.asarray(self.axes[1], float)
        mesh = None
        for r, a in enumerate(agvs):
            for c, m in enumerate(modes):
                ax = axes[r][c]
                d = data[(a, m)]
                if isinstance(norm, colors.LogNorm):
                    d = numpy.where(d > 0, d, numpy.where(numpy.isfinite(d), norm.vmin, numpy.nan))
                mesh = ax.pcolormesh(x, y, numpy.ma.masked_invalid(d).T, cmap=cmap, norm=norm, shading="nearest")
                crossed = self.outcomes(a, m) != "reached"
                ii, jj = numpy.nonzero(crossed)
                ax.plot(x[ii], y[jj], "x", color="black", ms=3, mew=0.8)
                ax.set_title("%s, %s" % (_MECHANISMS[a], _MODE_NAMES[m]), fontsize="small")
                ax.set_xlabel(LABELS.get(self.settings[0], self.settings[0]))
                if c == 0:
                    ax.set_ylabel(LABELS.get(self.settings[1], self.settings[1]))
        if mesh is not None:
            fig.colorbar(mesh, ax=axes, label=metric + (" [s]" if metric.endswith("time") else " [m]"))
        fig.suptitle("%s over %s x %s (grey: no value, x: did not reach the end)" % (metric, *self.settings),
                     fontsize="small")
        return fig


# The keywords of agvsim.study a grid takes besides its settings, with their defaults.
_GRID_KEYWORDS = dict(schemes="P,d,D", offset=None, steer_max=None, steer_rate_max=None, lookahead=None,
                      stanley_gain=None, law=None, threads=None, lang="en", wheelbase=None, speeds=None, points=None,
                      delay=None, noise=None, seed=None, period=None)


def grid(path=1, params=(1, 2, 2), settings=None, fn=None, keep="all", client=None, **keywords):
    """computes the runs of every pair of values of two settings; returns a Grid.

    settings   a dict of two settings and their values, {"fn": [...], "delay": [...]}:
               its order gives the first setting (the outer one); any of agvsim.SETTINGS
    fn         the one fn [Hz] when neither setting is fn (1 Hz when left out); refused
               when "fn" is in settings
    keep       "all" (tables and samples) or "table" (tables and metrics only)
    client     a dask.distributed Client: the first setting's values in chunks on its workers
    The other keywords are those of agvsim.study.
    """
    _outside_law("agvsim.grid")
    if not isinstance(settings, dict) or len(settings) != 2:
        raise TypeError("agvsim: grid needs settings, a dict of two settings and their values")
    names = list(settings)
    if names[0] == names[1]:
        raise ValueError("agvsim: a grid has two different settings")
    if "fn" in settings and fn is not None:
        raise ValueError("agvsim: fn=%r refused: the grid's settings give fn" % (fn,))
    axes = [_values_list(n, settings[n]) for n in names]
    for n, a in zip(names, axes):
        if n == "seed" and any(isinstance(v, bool) or not isinstance(v, numbers.Integral) for v in a):
            raise TypeError("agvsim: a grid's 'seed' takes whole numbers")
    # the engine takes fn first: a grid of (x, fn) is computed as (fn, x) and turned back
    turned = names[1] == "fn"
    order = names[::-1] if turned else names
    first, second = (axes[::-1] if turned else axes)
    unknown = sorted(set(keywords) - set(_GRID_KEYWORDS))
    if unknown:
        raise TypeError("agvsim: grid() got an unexpected keyword argument %r" % unknown[0])
    arguments = dict(_GRID_KEYWORDS, **keywords)
    arguments.update(path=path, params=params, keep=keep)
    if order[0] == "fn":
        arguments.update(fn=first, setting="fn", values=(), setting2=order[1], values2=second)
    else:
        arguments.update(fn=[1.0 if fn is None else fn], setting=order[0], values=first, setting2=order[1],
                         values2=second)
    if path == 5 and keywords.get("points") is not None and params == (1, 2, 2):
        arguments["params"] = ()
    results = distributed(client, arguments) if client is not None else _compute(**arguments)
    if turned:
        n1, n2 = len(first), len(second)
        results = [results[j * n2 + i] for i in range(n2) for j in range(n1)]
    return Grid(names, axes, results)


def _pick(results, setting=None):
    """the results grouped by the value of the other setting than seed (one group in a study)."""
    if isinstance(results, Grid):
        if "seed" not in results.settings:
            raise ValueError("agvsim: summary needs seeds: a study or a grid of 'seed'")
        k = results.settings.index("seed")
        n1, n2 = results.shape
        groups = []
        for other in range(n1 if k == 1 else n2):
            cells = [results.results[other * n2 + s] if k == 1 else results.results[s * n2 + other]
                     for s in range(n2 if k == 1 else n1)]
            groups.append((results.settings[1 - k], results.axes[1 - k][other], cells))
        return groups
    return [(None, None, list(results))]


def summary(results, metric):
    """the statistics over the seeds of each run: a list of dicts, one per value of the other
    setting (a grid) and run shown, with agv, mode, n (the seeds), mean, std (sample standard
    deviation, ddof 1), p5, p50, p95 (numpy's default linear percentiles: for n sorted values
    x, the percentile p lies at (n - 1) p / 100, between its two neighbours) and outcomes (the
    count of each outcome word). A run without a value of the metric at a seed (no settle
    time) is left out of its statistics; n counts the others."""
    import numpy
    if metric not in METRICS:
        raise ValueError("agvsim: metric needs one of %s, not %r" % (", ".join(METRICS), metric))
    out = []
    for name, value, cells in _pick(results):
        if not cells:
            continue
        for row in cells[0].table:
            a, m = row["agv"], row["mode"]
            rows = [c.row(a, m) for c in cells]
            x = numpy.array([r[metric] for r in rows if r[metric] is not None], dtype=float)
            counts = {}
            for r in rows:
                counts[r["outcome"]] = counts.get(r["outcome"], 0) + 1
            entry = {"agv": a, "mode": m, "n": int(x.size),
                     "mean": float(x.mean()) if x.size else math.nan,
                     "std": float(x.std(ddof=1)) if x.size > 1 else math.nan,
                     "outcomes": counts}
            for p in PERCENTILES:
                entry["p%d" % p] = float(numpy.percentile(x, p)) if x.size else math.nan
            if name is not None:
                entry[name] = value
            out.append(entry)
    return out


# --- a cluster through dask.distributed ---------------------------------------------

def _chunk(arguments, hook):
    """one chunk of a study in a worker process: its results and the warnings it gave."""
    import agvsim
    if hook is not None:
        hook(arguments)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        results = agvsim._compute(**arguments)
    return results, [(str(w.message), w.category) for w in caught]


def _chunks(n, workers, per=None):
    """the ranges [a, b) of n values cut for the workers: a few chunks each, so that a
    slow or lost chunk leaves the others busy."""
    size = per if per else max(1, math.ceil(n / (4 * max(1, workers))))
    return [(a, min(n, a + size)) for a in range(0, n, size)]


def distributed(client, arguments, chunk=None, _before_chunk=None):
    """computes a study or grid (the keywords of agvsim._compute) on the workers of a
    dask.distributed Client: the first setting's values in chunks, each computed by
    agvsim in a worker process (one engine per process, as the module's lock asks; a
    worker with one thread), gathered in the values' order. The engine's workers per
    chunk are one unless threads= says otherwise. A worker that dies is replaced by
    Dask and its chunk computed again."""
    arguments = dict(arguments)
    if arguments.get("threads") is None:
        arguments["threads"] = 1
    key = "fn" if arguments.get("setting", "fn") == "fn" else "values"
    firsts = list(arguments[key])
    seconds = list(arguments.get("values2", ()))
    try:
        workers = len(client.scheduler_info()["workers"])
    except Exception:  # an unusual client: a few chunks
        workers = 1
    # a grid with few values of its first setting is cut along its second
    along = "values2" if arguments.get("setting2") and len(firsts) < 4 * workers < len(seconds) * 4 \
        and len(seconds) > len(firsts) else key
    cut = seconds if along == "values2" else firsts
    futures, ranges = [], _chunks(len(cut), workers, chunk)
    for a, b in ranges:
        part = dict(arguments)
        part[along] = cut[a:b]
        futures.append(client.submit(_chunk, part, _before_chunk, pure=False, retries=3))
    got = client.gather(futures)
    for _, warned in got:
        for text, category in warned:
            warnings.warn(text, category, stacklevel=3)
    if along != "values2":
        return [r for part, _ in got for r in part]
    # pair (i, j) lies in the chunk of j, at i * its width + j - its start
    results = []
    for i in range(len(firsts)):
        for (a, b), (part, _) in zip(ranges, got):
            results.extend(part[i * (b - a):(i + 1) * (b - a)])
    return results
