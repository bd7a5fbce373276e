"""The ready laws of agvsim.laws in the runs: LQR's design from fn and against a
late sensor, MPC against the finite-horizon LQ solution and within the limits."""
import math

import numpy
import pytest

import agvsim

laws = pytest.importorskip("agvsim.laws")
pytest.importorskip("scipy")

LINE = dict(path=3, params=(0, 5))  # a straight line 5 m long, 10 s at V2


def fitted(t, d):
    """(natural frequency [rad/s], damping) of d(t) from d0 at rest, as the tracker tests fit them:
    the first zero at 3 pi / (4 Wd) for a damping of 1/sqrt 2, the first undershoot's depth."""
    k = numpy.nonzero((d[:-1] > 0) & (d[1:] <= 0))[0][0]
    t0 = t[k] + (t[k + 1] - t[k]) * d[k] / (d[k] - d[k + 1])
    lnos = math.log(-d.min() / d[0])
    zeta = -lnos / math.sqrt(math.pi ** 2 + lnos ** 2)
    wd = 3.0 * math.pi / (4.0 * t0)
    return wd / math.sqrt(1.0 - 0.5), zeta


@pytest.mark.filterwarnings("ignore:.*outside 0.2-4 Hz:RuntimeWarning")  # the built-in loop's range
@pytest.mark.parametrize("fn", [0.1, 0.2])
def test_lqr_from_fn_gives_the_natural_frequency_and_damping_asked(fn):
    r = agvsim.run(fn=fn, schemes="P", law=laws.LQR.from_fn(fn), offset=(0.001, 0), **LINE)
    for agv in (1, 2, 3):
        s = r.samples(agv, "own")
        w, zeta = fitted(s["t"], s["d"])
        assert w == pytest.approx(2 * math.pi * fn, rel=0.05), agv
        assert zeta == pytest.approx(1 / math.sqrt(2), rel=0.05), agv


def envelope_slope(t, d, window=1.0):
    """the slope [1/s] of log max|d| over successive windows: > 0 grows, < 0 decays."""
    ends = numpy.arange(window, t[-1] + 1e-9, window)
    peaks = [numpy.abs(d[(t > e - window) & (t <= e)]).max() for e in ends]
    return numpy.polyfit(ends, numpy.log(peaks), 1)[0]


def test_lqr_aware_of_the_delay_decays_where_p_grows():
    # 110 ms is past P's critical delay of the 2DW1C at fn 1 (88.9 ms)
    r = agvsim.run(fn=1.0, schemes="P", law=laws.LQR.from_fn(1.0), offset=(0.002, 0), delay=110, **LINE)
    p, own = r.samples(1, "P"), r.samples(1, "own")
    assert envelope_slope(p["t"], p["d"]) > 0.3
    assert envelope_slope(own["t"], own["d"]) < -0.3
    assert r.row(1, "own")["outcome"] == "reached"
    assert r.row(1, "own")["max_abs_d"] <= 0.002 * (1 + 1e-9)


class FirstMove(laws.MPC):
    """an MPC that ends its run after its first move, noting it."""

    def __call__(self, obs):
        self.moves.append((obs.agv, super().__call__(obs), obs.d, obs.heading_error, obs.phi, obs.h))
        raise StopIteration("first move taken")

    def reset(self, obs):
        super().reset(obs)
        if not hasattr(self, "moves"):
            self.moves = []


def test_mpc_unconstrained_moves_as_the_finite_horizon_lq():
    N, q_d, q_psi, r, T = 12, 1.0, 0.5, 0.1, 0.05
    law = FirstMove(N, q_d, q_psi, r, period=T)
    res = agvsim.run(fn=1.0, schemes="P", law=law, offset=(0.02, 3), **LINE)
    assert [row["message"] for row in res.table if row["mode"] == 7] == ["StopIteration: first move taken"] * 3
    for agv, move, d, e, phi, h in law.moves:
        A, B = laws._model(agv, 0.5, 1.0, 0.0, h)
        Phi, Gam = laws._hold(A, B, T)
        n = A.shape[0]
        Q = numpy.diag([q_d, q_psi] + [0.0] * (n - 2))
        # the backward Riccati recursion of sum_{k=1..N} x'Qx + r u^2
        P = Q
        for _ in range(N):
            K = numpy.linalg.solve(r + Gam.T @ P @ Gam, Gam.T @ P @ Phi)
            P = Q + Phi.T @ P @ (Phi - Gam @ K)
        x0 = numpy.array([d, e, phi][:n])
        u0 = -(K @ x0)[0]
        assert abs(move) > 1e-3  # a move worth comparing
        assert move == pytest.approx(u0, abs=1e-6), agv


class Limits(laws.MPC):
    """an MPC noting every angle it returns and the limits it was given."""

    def reset(self, obs):
        super().reset(obs)
        self.seen = getattr(self, "seen", {})
        self.seen[obs.agv] = ([obs.phi], obs.phi_max, obs.phi_rate_max * self.period)

    def __call__(self, obs):
        v = super().__call__(obs)
        self.seen[obs.agv][0].append(v)
        return v


def test_mpc_keeps_within_the_steering_limits_and_reaches_the_end():
    # the notebook's case: 0.3 m off a line, 15 degrees and 30 degrees/s
    law = Limits(20, 1.0, 0.5, 0.1)
    r = agvsim.run(path=3, params=(0, 6), fn=1.0, schemes="P", law=law, offset=(0.3, 0), steer_max=15,
                   steer_rate_max=30)
    for agv in (1, 2, 3):
        phis, phi_max, step = law.seen[agv]
        assert phi_max == pytest.approx(math.radians(15)) or agv == 1
        phis = numpy.array(phis)
        assert numpy.abs(phis[1:]).max() <= phi_max
        if agv != 1:
            assert numpy.abs(numpy.diff(phis)).max() <= step
            assert numpy.abs(numpy.diff(phis)).max() > 0.9 * step  # the limit did bind
        row = r.row(agv, "own")
        assert row["outcome"] == "reached", agv
        assert row["limit_time"] in (None, 0.0)  # never held at the limit by the run
        assert r.samples(agv, "own")["d"].min() > -0.3 * 0.1  # no overshoot to speak of


def test_a_qp_that_fails_ends_the_run_with_error(monkeypatch):
    import cvxopt.solvers
    monkeypatch.setattr(cvxopt.solvers, "qp", lambda *a, **k: {"status": "unknown", "x": None})
    r = agvsim.run(fn=1.0, schemes="P", law=laws.MPC(5, 1.0, 0.5, 0.1), **LINE)
    for agv in (1, 2, 3):
        assert r.row(agv, "own")["outcome"] == "error"
        assert r.row(agv, "own")["message"] == "RuntimeError: the MPC's QP at t = 0.000 s ended unknown"


@pytest.mark.parametrize("make,period,message", [
    (lambda: laws.LQR(1, 0, 1, period=0.05), 0.1, "designed for a period of 0.05 s, and the run's is 0.1 s"),
    (lambda: laws.LQR(1, -1, 1), None, "q_psi needs a finite weight >= 0"),
    (lambda: laws.LQR(1, 0, 0), None, "r needs a weight above 0"),
    (lambda: laws.MPC(0, 1, 0, 1), None, "horizon needs a whole number"),
])
def test_a_law_designed_wrong_says_why(make, period, message):
    try:
        law = make()
    except ValueError as e:
        assert message in str(e)
        return
    r = agvsim.run(fn=1.0, schemes="P", law=law, period=period, **LINE)
    assert message in r.row(1, "own")["message"]
