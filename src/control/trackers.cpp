// The classic trackers. Linearised on a straight line at speed V with the
// offset e of the tracked point:
//   pure pursuit: kappa_c = 2 sin(alpha) / Ld with sin(alpha) ~ -(e + Ld theta_e)/Ld
//                 gives e'' + (2V/Ld) e' + (2V^2/Ld^2) e = 0,
//                 natural frequency sqrt 2 V/Ld, damping 1/sqrt 2;
//   Stanley:      the front point moves sideways at V sin(theta_e + phi), and
//                 phi = psi_e - atan(k e_F / V) makes that -k e_F: e_F' = -k e_F.
#include "control/trackers.h"

#include <cmath>

#include "control/gains.h"  // lookAhead, stanleyGain
#include "control/laws.h"

#include "path/arclength.h"
#include "path/curves.h"
#include "path/pathsetup.h"

// The goal point's refinement stops once the gap is within goalTol [m], and
// in any case after bisectMax narrowings.
static constexpr double goalTol = 1e-9;
static constexpr int bisectMax = 60;
// The pure pursuit steps never exceed this in the parameter, so a path whose
// speed |dP/du| nearly vanishes (a polar curve through the origin) still moves.
static constexpr double stepMaxU = 0.05;
// Bound on the forward steps: the distance from V grows along the path, so
// the goal lies a handful of steps ahead unless the path curls within Ld.
static constexpr int stepsMax = 100000;

// The laws' own limit of a desired angle, which a set steering limit lowers.
double trackerphimax(int AGV) { return desiredlimit(AGV); }

double wrapangle(double a) {
  // One division whatever the turns (a heading is never wrapped and may have
  // gone round many times); an infinite angle gives no number, not a loop.
  double r = std::remainder(a, TWO_PI);
  if (r <= -PI) r += TWO_PI;
  if (r > PI) r -= TWO_PI;
  return r;
}

static double limitphi(int AGV, double phi) {
  const double lim = trackerphimax(AGV);
  if (phi > lim) return lim;
  if (phi < -lim) return -lim;
  return phi;
}

// distance of the path point at u from (x, y), less Ld [m]; writes the point.
// With ahead the path's speed at u is asked for next: the point's lookup keeps
// what the speed reads. The distance is the root of the sum of squares, which
// stays far from overflow and underflow at a path's and a look-ahead's sizes.
static double reach(MemoTables& mt, int I, double x, double y, double Ld, double u, double xy[2], bool ahead) {
  if (ahead) pathxyahead(mt, u, I, xy);
  else pathxy(mt, u, I, xy);
  const double dx = xy[0] - x, dy = xy[1] - y;
  return std::sqrt(dx * dx + dy * dy) - Ld;
}

// Pieces of arc shorter than this in the parameter are measured by the
// midpoint rule instead of arclength, which takes them as none.
static constexpr double arcPieceMin = 1e-6;

// the arc of path I from u0 to u1 [m]; arclength takes limits closer than its
// resolution as equal, and so close the midpoint rule is exact to far below a
// nanometre.
static double arcpiece(MemoTables& mt, int I, double u0, double u1) {
  const double du = u1 - u0;
  if (std::fabs(du) < arcPieceMin) return pathspeed(mt, u0 + 0.5 * du, I) * du;
  return arclength(mt, u0, u1, I);
}

// The goal's sign function, the distance of the path point from V less Ld, or
// where byArc the arc from R less Ld: the arc is carried from one point of the
// search to the next (arcAt at uAt), so that each evaluation integrates only
// the stretch since the last one and the search stays linear in its length.
struct GoalGap {
  MemoTables& mt;
  int I;
  double x, y, Ld;
  bool byArc;
  double uAt, arcAt;  // the last point kept along the path, and the arc from R to it [m]
  double lastArc;     // the arc from R to the point last measured [m]

  // the gap at u, writing the path point at u; with keep the arc to u
  // becomes the new base of the following evaluations (a step of the search,
  // from which the next step is taken by the speed there).
  double at(double u, double xy[2], bool keep) {
    if (!byArc) return reach(mt, I, x, y, Ld, u, xy, keep);
    pathxy(mt, u, I, xy);
    lastArc = arcAt + arcpiece(mt, I, uAt, u);
    if (keep) {
      uAt = u;
      arcAt = lastArc;
    }
    return lastArc - Ld;
  }
};

// The gap is 1-Lipschitz in arc length (a path point's distance from V, or its
// arc from R, changes by at most the arc it moves), so from a point whose gap is
// g < 0 no goal lies within |g| of arc. Far inside the circle of radius Ld the
// search strides that safe distance (half of it, for the first-order estimate
// of the arc) instead of its ordinary steps of Ld/4, which stepMaxU shortens
// where a long look-ahead meets a slow parameter. It strides only where that
// is at least twice the ordinary step, so that a short look-ahead searches as
// it always has.
static constexpr double strideShare = 0.5;
// Once the search strode, its bracket differs from that of the ordinary steps;
// it then narrows the goal far enough that the two answers differ by no more
// than the ordinary search's own tolerance [m].
static constexpr double strideTol = 1e-12;

void pursuitgoal(MemoTables& mt, int I, double x, double y, double uR, double d, double Ld,
                 double goal[2]) {
  // R's arc unknown: no bound on the path left, the search alone decides
  pursuitgoal(mt, I, x, y, uR, -INFINITY, d, Ld, goal, nullptr);
}

void pursuitgoal(MemoTables& mt, int I, double x, double y, double uR, double sR, double d, double Ld,
                 double goal[2], ArcMemo* memo) {
  const PathRecord& pr = pathRecord[I];
  const double uf = pr.uf;
  // No path point ahead is Ld from V when V stands Ld or more beside it.
  const bool byArc = std::fabs(d) >= Ld;
  if (!(Ld > 0.0 && std::isfinite(Ld))) {
    // no goal: the law's angle is then no number, and the run says so
    goal[0] = goal[1] = NAN;
    return;
  }
  // Every path point ahead of R lies within |VR| + the arc left of R, and
  // within the arc left of R: when that is short of Ld, with room for the
  // rounding of the arcs, no goal lies on the path and it is its end.
  const double left = pr.sf - sR;
  const double slack = 1e-9 * (1.0 + pr.sf) + 1e-9 * Ld;
  if (uR < uf && left + slack < Ld) {
    double reachR = 0.0;
    if (!byArc) {
      double xyR[2];
      pathxy(mt, uR, I, xyR);
      reachR = std::hypot(xyR[0] - x, xyR[1] - y);
    }
    if (reachR + left + slack < Ld) {
      goal[0] = pr.xe;
      goal[1] = pr.ye;
      return;
    }
  }
  GoalGap gap{mt, I, x, y, Ld, byArc, uR, 0.0, 0.0};
  const double q = Ld / 4.0;
  double ua = uR, ub = uR;
  double fa = 0.0, fb = 0.0;  // the gap at ua (once measured) and ub
  double arcA = 0.0;          // where byArc, the arc from R to ua [m]
  double xyb[2] = {0, 0};     // the path point at ub
  bool measured = false;      // fa holds the gap at ua
  double tol = goalTol;       // the narrowing's tolerance on the gap [m]
  // Ld of arc ahead of R is a single point, the arc growing along the path: the
  // search may start from the point the previous search kept, short of the
  // goal, once the arc R moved since is taken off.
  if (byArc && memo && memo->held && memo->uR <= uR && memo->uAt > uR && memo->uAt < uf) {
    const double arc = memo->arc - arcpiece(mt, I, memo->uR, uR);
    if (arc < Ld) {
      ua = memo->uAt;
      gap.uAt = ua;
      gap.arcAt = arcA = arc;
      fa = arc - Ld;
      measured = true;
      tol = strideTol;
    }
  }
  for (int it = 0;; ++it) {
    if (ua >= uf || it >= stepsMax) {
      goal[0] = pr.xe;
      goal[1] = pr.ye;
      return;
    }
    const double sp = pathspeed(mt, ua, I);
    double du = (sp > q / stepMaxU) ? q / sp : stepMaxU;
    if (measured && sp > 0.0) {
      const double stride = (byArc ? 1.0 : strideShare) * -fa / sp;
      if (stride > 2.0 * du) {
        du = stride;
        tol = strideTol;
      }
    }
    ub = ua + du;
    if (ub > uf) ub = uf;
    if (ub <= ua) {  // a look-ahead below the parameter's resolution: the goal is at R
      fa = gap.at(ua, goal, false);
      fb = gap.at(ub, xyb, false);
      break;
    }
    fb = gap.at(ub, xyb, true);
    if (fb >= 0.0) {
      if (!measured) {
        double xya[2];
        fa = gap.at(ua, xya, false);
      }
      break;
    }
    ua = ub;
    fa = fb;
    arcA = gap.lastArc;
    measured = true;
  }
  // The first sign change, narrowed as a bisection would but by false
  // position with the Illinois halving: the bracket stays a bracket, and
  // the smooth gap needs a handful of evaluations instead of some thirty.
  int side = 0;  // which end stood last: -1 ua, +1 ub
  double xym[2];
  for (int it = 0; it < bisectMax && fb > tol; ++it) {
    double um = (fb - fa != 0.0) ? ub - fb * (ub - ua) / (fb - fa) : 0.5 * (ua + ub);
    if (!(um > ua && um < ub)) um = 0.5 * (ua + ub);
    if (um <= ua || um >= ub) break;
    const double g = gap.at(um, xym, false);
    if (g >= 0.0) {
      ub = um;
      fb = g;
      xyb[0] = xym[0];
      xyb[1] = xym[1];
      if (side == +1) fa *= 0.5;
      side = +1;
    } else {
      ua = um;
      fa = g;
      arcA = gap.lastArc;
      if (side == -1) fb *= 0.5;
      side = -1;
      if (-g < tol) {
        ub = um;
        xyb[0] = xym[0];
        xyb[1] = xym[1];
        break;
      }
      // the arc to the new lower end is the base of the next evaluations
      gap.uAt = ua;
      gap.arcAt = arcA;
    }
  }
  if (byArc && memo && ua > uR && arcA < Ld) {
    memo->held = true;
    memo->uR = uR;
    memo->uAt = ua;
    memo->arc = arcA;
  }
  goal[0] = xyb[0];
  goal[1] = xyb[1];
}

double pursuitphi(int AGV, double x, double y, double th, const double goal[2], double Ld) {
  const double alpha = wrapangle(std::atan2(goal[1] - y, goal[0] - x) - th);
  const double kappaC = 2.0 * std::sin(alpha) / Ld;
  return limitphi(AGV, std::atan(Lw * kappaC));
}

double pursuitphi(MemoTables& mt, int AGV, double x, double y, double th, const double goal[2], double Ld) {
  // sin(alpha) = sin(bearing - th) from the goal's offset and the heading's
  // sine and cosine, which the stage's reference point was measured with: no
  // arc tangent of the bearing, no wrapping, no sine of the difference.
  // A goal much closer than Ld is the path's end, which V may reach: its
  // bearing is then ill-conditioned, and taken as the other form takes it.
  const double gx = goal[0] - x, gy = goal[1] - y;
  const double r = std::sqrt(gx * gx + gy * gy);
  if (!(r >= 0.5 * Ld)) return pursuitphi(AGV, x, y, th, goal, Ld);  // also no goal
  double sth, cth;
  msincos(mt, th, sth, cth);
  const double kappaC = 2.0 * ((gy * cth - gx * sth) / r) / Ld;
  return limitphi(AGV, std::atan(Lw * kappaC));
}

double stanleyphi(int AGV, double th, double eF, double thF, double k) {
  const double psi = wrapangle(thF - th);
  return limitphi(AGV, psi - std::atan2(k * eF, V2));
}
