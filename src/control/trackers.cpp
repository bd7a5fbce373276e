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
static double reach(MemoTables& mt, int I, double x, double y, double Ld, double u, double xy[2]) {
  pathxy(mt, u, I, xy);
  return std::hypot(xy[0] - x, xy[1] - y) - Ld;
}

// the parameter step from u that covers at most about q of arc.
static double arcstep(MemoTables& mt, int I, double u, double q) {
  const double sp = pathspeed(mt, u, I);
  const double du = (sp > q / stepMaxU) ? q / sp : stepMaxU;
  return du;
}

// the goal's sign function at u: the distance from (x, y) less Ld, or where
// byArc the arc from uR less Ld [m]; writes the path point at u.
static double goalgap(MemoTables& mt, int I, double x, double y, double uR, double Ld, bool byArc,
                      double u, double xy[2]) {
  if (!byArc) return reach(mt, I, x, y, Ld, u, xy);
  pathxy(mt, u, I, xy);
  return arclength(mt, uR, u, I) - Ld;
}

void pursuitgoal(MemoTables& mt, int I, double x, double y, double uR, double d, double Ld,
                 double goal[2]) {
  const PathRecord& pr = pathRecord[I];
  const double uf = pr.uf;
  // No path point ahead is Ld from V when V stands Ld or more beside it.
  const bool byArc = std::fabs(d) >= Ld;
  if (!(Ld > 0.0 && std::isfinite(Ld))) {
    // no goal: the law's angle is then no number, and the run says so
    goal[0] = goal[1] = NAN;
    return;
  }
  double ua = uR, ub = uR;
  for (int it = 0;; ++it) {
    if (ua >= uf || it >= stepsMax) {
      goal[0] = pr.xe;
      goal[1] = pr.ye;
      return;
    }
    ub = ua + arcstep(mt, I, ua, Ld / 4.0);
    if (ub > uf) ub = uf;
    if (ub <= ua) break;  // a look-ahead below the parameter's resolution: the goal is at R
    if (goalgap(mt, I, x, y, uR, Ld, byArc, ub, goal) >= 0.0) break;
    ua = ub;
  }
  // The first sign change, narrowed as a bisection would but by false
  // position with the Illinois halving: the bracket stays a bracket, and
  // the smooth gap needs a handful of evaluations instead of some thirty.
  double fa = goalgap(mt, I, x, y, uR, Ld, byArc, ua, goal);
  double fb = goalgap(mt, I, x, y, uR, Ld, byArc, ub, goal);
  int side = 0;  // which end stood last: -1 ua, +1 ub
  for (int it = 0; it < bisectMax && fb > goalTol; ++it) {
    double um = (fb - fa != 0.0) ? ub - fb * (ub - ua) / (fb - fa) : 0.5 * (ua + ub);
    if (!(um > ua && um < ub)) um = 0.5 * (ua + ub);
    if (um <= ua || um >= ub) break;
    const double gap = goalgap(mt, I, x, y, uR, Ld, byArc, um, goal);
    if (gap >= 0.0) {
      ub = um;
      fb = gap;
      if (side == +1) fa *= 0.5;
      side = +1;
    } else {
      ua = um;
      fa = gap;
      if (side == -1) fb *= 0.5;
      side = -1;
      if (-gap < goalTol) {
        ub = um;
        break;
      }
    }
  }
  pathxy(mt, ub, I, goal);
}

double pursuitphi(int AGV, double x, double y, double th, const double goal[2], double Ld) {
  const double alpha = wrapangle(std::atan2(goal[1] - y, goal[0] - x) - th);
  const double kappaC = 2.0 * std::sin(alpha) / Ld;
  return limitphi(AGV, std::atan(Lw * kappaC));
}

double stanleyphi(int AGV, double th, double eF, double thF, double k) {
  const double psi = wrapangle(thF - th);
  return limitphi(AGV, psi - std::atan2(k * eF, V2));
}
