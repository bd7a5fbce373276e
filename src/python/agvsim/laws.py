"""Ready steering laws for agvsim's own-law run: discrete-time LQR and MPC.

Each class's instance is a law: pass it as law= to agvsim.run, study or grid.

    import agvsim
    from agvsim.laws import LQR, MPC
    r = agvsim.run(path=3, params=(0, 5), offset=(0.05, 0), law=LQR.from_fn(1.0))
    r = agvsim.run(path=3, params=(0, 5), offset=(0.3, 0), steer_max=15, steer_rate_max=30,
                   law=MPC(horizon=20, q_d=1.0, q_psi=0.2, r=0.05))

Both run as digital controllers: called once every `period` seconds (the
instance's period is the run's unless run(..., period=) says otherwise), their
phi_des held in between. Both are designed on the linearised error model of
the run's mechanism about the path (docs/theory.md, "State feedback and
predictive control"), at the own law's speed V2 and the run's wheel base, and
both are told of every run's start (reset), where they design for that run's
mechanism, speed, period and sensor delay: an instance carries nothing from
one run to the next.

The model (d [m], + when the path lies to the right of the vehicle; the
heading error e = theta - theta_R [rad]; for the steered mechanisms the
steering angle's departure from the feed-forward, dphi = phi - atan(Lw kappa)):

    d'    = Vr e
    e'    = g u - Vr kappa^2 d            (2DW1C: u = phi_des - atan(Lw kappa))
    dphi' = (u - dphi) / tau              (steered: u = phi_des - atan(Lw kappa))

with Vr the reference point's speed and g the yaw rate's gain per radian of
steering (see _model), tau the integration step (the steered wheel turns to
its command within one step).
"""

import math

import numpy

__all__ = ["LQR", "MPC"]


def _model(agv, V, Lw, kappa, tau):
    """(A, B) of the continuous-time error model of mechanism agv about curvature kappa [1/m]."""
    ff = math.atan(Lw * kappa)
    c = math.cos(ff)
    if agv == 2:
        # 1FDW1FS: the front wheel drives at V; the rear axle moves at V cos(phi)
        # and turns at V sin(phi) / Lw
        vr, g = V * c, V / (Lw * c)
    else:
        # 2DW1C and 1RDW1FS: the reference point moves at V and turns at V tan(phi) / Lw
        vr, g = V, V / (Lw * c * c)
    if agv == 1:
        A = numpy.array([[0.0, vr], [-vr * kappa * kappa, 0.0]])
        B = numpy.array([[0.0], [g]])
    else:
        A = numpy.array([[0.0, vr, 0.0], [-vr * kappa * kappa, 0.0, g], [0.0, 0.0, -1.0 / tau]])
        B = numpy.array([[0.0], [0.0], [1.0 / tau]])
    return A, B


def _hold(A, B, T):
    """(Phi, Gamma): the model held over T [s] by a zero-order hold, exactly (the block exponential)."""
    from scipy.linalg import expm
    n = A.shape[0]
    M = numpy.zeros((n + 1, n + 1))
    M[:n, :n] = A * T
    M[:n, n:] = B * T
    E = expm(M)
    return E[:n, :n], E[:n, n:]


def _delaysplit(delay, T):
    """(m, rest): the delay [s] as m whole periods T and a rest in [0, T) [s]."""
    m = int(math.floor(delay / T + 1e-9))
    rest = delay - m * T
    if rest < 1e-12:
        rest = 0.0
    return m, rest


def _augmented(Phi, Gamma, A, B, T, delay):
    """the model of what the law sees, delay [s] late, with the commands still in flight as states.

    Returns (F, G, n_in): z_{j+1} = F z_j + G u_j with z = [x seen, u_{j-n_in}, ..., u_{j-1}].
    The reading at t_j is the state at t_j - delay = t_{j-m} - rest: over one
    period it moves under u_{j-m-1} for rest and under u_{j-m} for T - rest.
    """
    n = Phi.shape[0]
    m, rest = _delaysplit(delay, T)
    if rest > 0.0:
        Phi_b, Gam_b = _hold(A, B, T - rest)
        _, Gam_r = _hold(A, B, rest)
        parts = [(m + 1, Phi_b @ Gam_r), (m, Gam_b)]  # (age in periods, its input matrix)
        n_in = m + 1
    else:
        parts = [(m, Gamma)]
        n_in = m
    F = numpy.zeros((n + n_in, n + n_in))
    G = numpy.zeros((n + n_in, 1))
    F[:n, :n] = Phi
    for age, Gm in parts:
        if age == 0:
            G[:n] += Gm
        else:
            F[:n, n + n_in - age:n + n_in - age + 1] += Gm
    # the commands in flight shift by one period; the newest is this call's
    for i in range(n_in - 1):
        F[n + i, n + i + 1] = 1.0
    if n_in:
        G[n + n_in - 1, 0] = 1.0
    return F, G, n_in


def _poles(agv, V, Lw, tau, T, q_d, q_psi, r):
    """the closed loop's dominant pole pair as (natural frequency [rad/s], damping), straight, no delay."""
    from scipy.linalg import solve_discrete_are
    A, B = _model(agv, V, Lw, 0.0, tau)
    Phi, Gam = _hold(A, B, T)
    Q = numpy.diag([q_d, q_psi] + [0.0] * (A.shape[0] - 2))
    P = solve_discrete_are(Phi, Gam, Q, numpy.array([[r]]))
    K = numpy.linalg.solve(numpy.array([[r]]) + Gam.T @ P @ Gam, Gam.T @ P @ Phi)
    z = numpy.linalg.eigvals(Phi - Gam @ K)
    s = numpy.log(z.astype(complex)) / T
    s = s[numpy.argsort(-s.real)][:2]  # the slowest pair
    w = abs(s[0])
    return w, -s[0].real / w


# The weights of LQR.from_fn by what they depend on: a design, not a run's state,
# found once per mechanism, speed, wheel base, step and period a process meets.
_FROM_FN = {}


def _fnweights(fn, agv, V, Lw, tau, T):
    """(q_d, q_psi, r) that place the closed loop's slowest pole pair on a straight line
    without delay at the natural frequency 2 pi fn and the damping 1/sqrt 2.

    d'' = (V^2 / Lw) u: the continuous-time LQR of q_d d^2 + r u^2 on it has the
    natural frequency (q_d b^2 / r)^(1/4) and the damping 1/sqrt 2 exactly; the
    hold, the steering's lag and the mechanism's model move the poles a little,
    which Newton's steps on (ln r, c), q_psi = c q_d / W^2 with c >= 0, take out."""
    W = 2.0 * math.pi * fn
    zeta = 1.0 / math.sqrt(2.0)
    b = V * V / Lw
    r0 = b * b / W ** 4

    def miss(p):
        w, z = _poles(agv, V, Lw, tau, T, 1.0, p[1] / (W * W), r0 * math.exp(p[0]))
        return numpy.array([math.log(w / W), z / zeta - 1.0])

    p = numpy.zeros(2)
    f = miss(p)
    for _ in range(8):
        if numpy.abs(f).max() < 1e-9:
            break
        step = 1e-6
        J = numpy.column_stack([(miss(p + step * e) - f) / step for e in numpy.eye(2)])
        if p[1] <= 0.0 and numpy.linalg.solve(J, -f)[1] < 0.0:
            # the damping would need a negative weight: keep q_psi = 0, fit the frequency
            p[0] -= f[0] / J[0, 0]
            p[1] = 0.0
        else:
            p = p + numpy.linalg.solve(J, -f)
            p[1] = max(p[1], 0.0)
        f = miss(p)
    return 1.0, p[1] / (W * W), r0 * math.exp(p[0])


# The QP's options: quiet, and converged far below the 1e-6 rad a command is
# compared at (a command of a few milliradians needs the relative tolerance too).
_QP_OPTIONS = {"show_progress": False, "abstol": 1e-12, "reltol": 1e-12, "feastol": 1e-12}


class _Designed:
    """what LQR and MPC share: the weights, the period, and the design of each run at its start."""

    def __init__(self, q_d, q_psi, r, period):
        for name, v in (("q_d", q_d), ("q_psi", q_psi), ("r", r)):
            if not (isinstance(v, (int, float)) and math.isfinite(v) and v >= 0):
                raise ValueError("agvsim.laws: %s needs a finite weight >= 0, not %r" % (name, v))
        if not r > 0:
            raise ValueError("agvsim.laws: r needs a weight above 0: the steering must cost something")
        self.q_d, self.q_psi, self.r = float(q_d), float(q_psi), float(r)
        self.period = float(period)
        self.fn = None

    def _weights(self, agv, V, Lw, tau, T):
        return self.q_d, self.q_psi, self.r

    def _start(self, obs):
        """reads the run's constants from its first observation."""
        if obs.period is None or abs(obs.period - self.period) > 1e-9:
            raise ValueError("this law is designed for a period of %g s, and the run's is %s"
                             % (self.period, "every stage" if obs.period is None else "%g s" % obs.period))
        self.agv, self.V, self.Lw, self.tau = obs.agv, obs.V, obs.Lw, obs.h
        self.T, self.delay = obs.period, obs.delay
        self.steered = obs.agv != 1
        self.weights = self._weights(self.agv, self.V, self.Lw, self.tau, self.T)
        self.m, self.rest = _delaysplit(self.delay, self.T)
        self.commands = []          # the phi_des of the calls, newest last
        self.phi_seen = obs.phi     # the steering angle at the reading's time
        self.phi0 = obs.phi         # and at the start

    def _steering_seen(self, obs):
        """the steering angle at the time of the reading: the law's own (never late), or
        where the reading is late the angle the law's commands had turned the wheel to then."""
        if self.delay == 0.0 or not self.commands:
            return obs.phi
        # since the last call the reading's time moved one period on: from
        # t_{j-1-m} - rest to t_{j-1-m} under the command of m + 2 calls ago,
        # then to t_{j-m} - rest under that of m + 1 calls ago (none yet: the start's angle)
        phi = self.phi_seen
        for age, span in ((self.m + 2, self.rest), (self.m + 1, self.T - self.rest)):
            if span > 0.0 and len(self.commands) >= age:
                c = self.commands[-age]
                phi = c + (phi - c) * math.exp(-span / self.tau)
        self.phi_seen = phi
        return phi


class LQR(_Designed):
    """Discrete-time LQR about the path, with the curvature's feed-forward atan(Lw kappa_R).

    q_d, q_psi  weights of d^2 [1/m^2] and of the heading error^2 [1/rad^2]
    r           weight of the command's departure from the feed-forward^2 [1/rad^2]
    period      the control period [s]

    The gain minimises sum(q_d d^2 + q_psi e^2 + r u^2) over the periods, on
    the model held over each period (exactly, by its matrix exponential); with
    a sensor delay the state holds the commands still in flight, so the gain
    acts on what it knows is late. From scipy.linalg.solve_discrete_are.
    """

    def __init__(self, q_d, q_psi, r, period=0.05):
        super().__init__(q_d, q_psi, r, period)

    @classmethod
    def from_fn(cls, fn, period=0.05):
        """weights that give the closed loop on a straight line without delay the natural
        frequency 2 pi fn and the damping 1/sqrt 2: found for each run's mechanism, speed,
        wheel base and period at its start."""
        law = cls(1.0, 0.0, 1.0, period)
        law.fn = float(fn)
        if not (law.fn > 0 and math.isfinite(law.fn)):
            raise ValueError("agvsim.laws: fn needs a frequency above 0 [Hz]")
        return law

    def _weights(self, agv, V, Lw, tau, T):
        if self.fn is None:
            return self.q_d, self.q_psi, self.r
        key = (self.fn, agv, V, Lw, tau, T)
        got = _FROM_FN.get(key)
        if got is None:
            got = _FROM_FN[key] = _fnweights(self.fn, agv, V, Lw, tau, T)
        return got

    def reset(self, obs):
        from scipy.linalg import solve_discrete_are
        self._start(obs)
        q_d, q_psi, r = self.weights
        A, B = _model(self.agv, self.V, self.Lw, 0.0, self.tau)
        Phi, Gam = _hold(A, B, self.T)
        F, G, self.n_in = _augmented(Phi, Gam, A, B, self.T, self.delay)
        Q = numpy.zeros(F.shape)
        Q[0, 0], Q[1, 1] = q_d, q_psi
        R = numpy.array([[r]])
        P = solve_discrete_are(F, G, Q, R)
        self.K = [float(k) for k in numpy.linalg.solve(R + G.T @ P @ G, G.T @ P @ F)[0]]
        # the commands in flight (their departures from the feed-forward), oldest first
        self.flight = [0.0] * self.n_in

    def __call__(self, obs):
        Lw = self.Lw
        ff = math.atan(Lw * obs.kappa_r)
        x = [obs.d, obs.heading_error]
        if self.steered:
            x.append(self._steering_seen(obs) - ff)
        x.extend(self.flight)
        # On a curve the yaw rate's gain per radian of steering is the straight
        # line's over cos^2 of the feed-forward angle (over cos for the 1FDW1FS):
        # the command is scaled back by it, so that the loop keeps its design.
        c = math.cos(ff)
        u = -sum(k * v for k, v in zip(self.K, x)) * (c if self.agv == 2 else c * c)
        if self.n_in:
            self.flight = self.flight[1:] + [u]
        phi_des = ff + u
        self.commands.append(phi_des)
        return phi_des


class MPC(_Designed):
    """Linear time-varying MPC along the curvature ahead, with the steering limits as constraints.

    horizon     the periods predicted
    q_d, q_psi, r  the weights of LQR, summed over the horizon
    period      the control period [s]

    Each call predicts the model along the path ahead of R, at the arc
    positions the vehicle reaches at V over the horizon (the path's curvature
    there, by obs.u_at and obs.curvature), and solves for the horizon's
    commands by cvxopt.solvers.qp, warm-started from the last call's, subject
    to |phi_des| <= obs.phi_max and, for the steered mechanisms,
    |phi_des - the previous phi_des| <= obs.phi_rate_max * period; it returns
    the first. A late sensor's reading is first carried to the present
    through the commands in flight. A QP that fails raises RuntimeError,
    which ends the run with the outcome error.
    """

    def __init__(self, horizon, q_d, q_psi, r, period=0.05):
        super().__init__(q_d, q_psi, r, period)
        if isinstance(horizon, bool) or not isinstance(horizon, int) or horizon < 1:
            raise ValueError("agvsim.laws: horizon needs a whole number of periods >= 1")
        self.horizon = horizon

    def reset(self, obs):
        self._start(obs)
        self.prev = obs.phi if self.steered else 0.0  # the last phi_des (the start's angle)
        self.warm = None
        self.models = {}

    def _held(self, kappa, T):
        key = (kappa, T)
        got = self.models.get(key)
        if got is None:
            A, B = _model(self.agv, self.V, self.Lw, kappa, self.tau)
            got = _hold(A, B, T)
            if len(self.models) > 4096:
                self.models.clear()
            self.models[key] = got
        return got

    def _present(self, obs, x, ff):
        """the state now from a reading delay old: the commands in flight applied on the
        model (from t_j - delay: the command of m + 1 calls ago for rest, then one period
        of each later one); the steering angle is then the law's own, never late."""
        if self.delay == 0.0:
            return x
        spans = [(self.m + 1, self.rest)] if self.rest > 0.0 else []
        spans += [(age, self.T) for age in range(self.m, 0, -1)]
        for age, span in spans:
            # before the first call: the steered wheel at its start angle, the caster on the path
            c = self.commands[-age] if len(self.commands) >= age else (self.phi0 if self.steered else ff)
            Phi, Gam = self._held(obs.kappa_r, span)
            x = Phi @ x + Gam[:, 0] * (c - ff)
        if self.steered:
            x[2] = obs.phi - ff
        return x

    def __call__(self, obs):
        from cvxopt import matrix, solvers
        N, T, Lw = self.horizon, self.T, self.Lw
        q_d, q_psi, r = self.weights
        # the curvature ahead at the arc the vehicle reaches at V by each period
        kap = [obs.kappa_r]
        for k in range(1, N + 1):
            u = obs.u_at(obs.s_r + self.V * k * T)
            kap.append(obs.curvature(u))
        ff = [math.atan(Lw * k) for k in kap]
        x = [obs.d, obs.heading_error]
        if self.steered:
            x.append(self._steering_seen(obs) - ff[0])
        x = self._present(obs, numpy.array(x), ff[0])
        n = len(x)
        # the prediction x_k = S_k x0 + sum_i M_ki u_i + w_k, k = 1..N, in the departures
        # u_k = phi_des_k - atan(Lw kappa_k); the steering state follows its own feed-forward
        S = numpy.zeros((N, n, n))
        M = numpy.zeros((N, n, N))
        w = numpy.zeros((N, n))
        Sk, Mk, wk = numpy.eye(n), numpy.zeros((n, N)), numpy.zeros(n)
        for k in range(N):
            Phi, Gam = self._held(kap[k], T)
            Sk, Mk, wk = Phi @ Sk, Phi @ Mk, Phi @ wk
            Mk[:, k] += Gam[:, 0]
            if self.steered:
                wk[2] += ff[k] - ff[k + 1]
            S[k], M[k], w[k] = Sk, Mk, wk
        q = numpy.zeros(n)
        q[0], q[1] = q_d, q_psi
        # cost: sum_k x_k' Q x_k + r sum_k u_k^2
        H = r * numpy.eye(N)
        f = numpy.zeros(N)
        for k in range(N):
            Mq = M[k] * q[:, None]
            H += M[k].T @ Mq
            f += Mq.T @ (S[k] @ x + w[k])
        H = 0.5 * (H + H.T)
        # limits on phi_des_k = ff_k + u_k
        pmax = obs.phi_max
        ffa = numpy.array(ff[:N])
        rows = [numpy.eye(N), -numpy.eye(N)]
        bounds = [pmax - ffa, pmax + ffa]
        if self.steered:
            step = obs.phi_rate_max * T
            D = numpy.eye(N) - numpy.eye(N, k=-1)
            dff = numpy.concatenate(([ffa[0] - self.prev], numpy.diff(ffa)))
            rows += [D, -D]
            bounds += [step - dff, step + dff]
        Gm = numpy.vstack(rows)
        hv = numpy.concatenate(bounds)
        init = None
        if self.warm is not None:
            init = {"x": matrix(numpy.concatenate((self.warm[1:], self.warm[-1:])))}
        sol = solvers.qp(matrix(2.0 * H), matrix(2.0 * f), matrix(Gm), matrix(hv), initvals=init,
                         options=_QP_OPTIONS)
        if sol["status"] != "optimal":
            raise RuntimeError("the MPC's QP at t = %.3f s ended %s" % (obs.t, sol["status"]))
        U = numpy.array(sol["x"]).ravel()
        self.warm = U
        phi_des = ff[0] + U[0]
        # stay within the limits to the last bits: the solver's tolerance may leave a hair over
        phi_des = min(max(phi_des, -pmax), pmax)
        if self.steered:
            phi_des = min(max(phi_des, self.prev - step), self.prev + step)
        self.prev = phi_des
        self.commands.append(phi_des)
        return phi_des
