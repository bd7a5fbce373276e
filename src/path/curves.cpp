// Curve families of the path.
//
// Cartesian paths y = f(x) use the parameter u = x; polar paths r = f(beta)
// about the origin use u = beta. Every evaluation reads the family constants
// of pathParams and writes only its output array.
#include "path/curves.h"

#include <cmath>

#include "base/portable.h"  // AGVSIM_ALWAYS_INLINE
#include "path/pathparams.h"
#include "path/trigmemo.h"

namespace {

// Tolerance of the rose branch count: a parameter a hair short of an odd
// multiple of pi still counts as the old branch.
constexpr double roseEps = 1e-8;

// Below this Q = r^2 + r'^2 the polar point sits at the origin with no speed
// and its curvature is taken a little further along the curve.
constexpr double polarQmin = 1e-8;
constexpr double polarStep = 0.001;  // parameter step of that look-ahead [rad]
constexpr double polarKappaMax = 50.0;  // cap of the look-ahead curvature [1/m]

bool iscartesian(int I) { return I <= 10; }

// Which of f, f' and f'' a caller wants: each family evaluates only those,
// and every sine and cosine of its argument once (remembered, trigmemo.h).
// needNew marks a parameter value that was surely not evaluated before.
// haveBeta marks a polar query whose caller already holds sin and cos of beta.
enum Need { needF = 1, needF1 = 2, needF2 = 4, needAll = 7, needNew = 8, haveBeta = 16 };

inline double fsin(MemoTables& mt, double x, int need) {
  return (need & needNew) ? msinnew(mt, x) : msin(mt, x);
}
inline double fcos(MemoTables& mt, double x, int need) {
  return (need & needNew) ? mcosnew(mt, x) : mcos(mt, x);
}
inline void fsincos(MemoTables& mt, double x, int need, double& s, double& c) {
  if (need & needNew) {
    msincosnew(mt, x, s, c);
  } else {
    msincos(mt, x, s, c);
  }
}

// The sine s (when wantS) and the cosine c (when wantC) of x: both from one
// lookup, or one pair call, when both are wanted.
inline void ftrig(MemoTables& mt, double x, int need, bool wantS, bool wantC, double& s,
                  double& c) {
  if (wantS && wantC) {
    if (need & needNew) {
      msincosnew(mt, x, s, c);
    } else {
      msincosboth(mt, x, s, c);
    }
  } else if (wantS) {
    s = fsin(mt, x, need);
  } else if (wantC) {
    c = fcos(mt, x, need);
  }
}

// y, dy/dx and d2y/dx2 of Cartesian path I at x (those asked for; others 0).
// Inlined into each caller, so a constant need leaves only the work asked for.
AGVSIM_ALWAYS_INLINE void cartesian(MemoTables& mt, double x, int I, int need, double& y,
                                             double& y1, double& y2) {
  const PathParameters& p = pathParams;
  y = y1 = y2 = 0.0;
  switch (I) {
    case 1: {  // cosine waves
      const double kx = p.k1 * x;
      double s = 0.0, c = 0.0;
      ftrig(mt, kx, need, need & needF1, need & (needF | needF2), s, c);
      if (need & needF) y = p.A1 * (1.0 - c);
      if (need & needF1) y1 = p.A1 * p.k1 * s;
      if (need & needF2) y2 = p.A1 * p.k1 * p.k1 * c;
      break;
    }
    case 2: {  // cycloid: rises by A2 over L2, level at both ends
      const double kx = p.k2 * x;
      double s = 0.0, c = 0.0;
      ftrig(mt, kx, need, need & (needF | needF2), need & needF1, s, c);
      if (need & needF) y = p.A2 * (x / p.L2 - s / TWO_PI);
      if (need & needF1) y1 = p.A2 * (1.0 - c) / p.L2;
      if (need & needF2) y2 = (p.A2 * p.k2 / p.L2) * s;
      break;
    }
    case 3:  // quadratic
      y = p.A3 * (x / p.L3) * (x / p.L3);
      y1 = 2.0 * p.A3 * x / (p.L3 * p.L3);
      y2 = 2.0 * p.A3 / (p.L3 * p.L3);
      break;
    case 4:  // cubic
      y = p.A4 * (x / p.L4) * (x / p.L4) * (x / p.L4);
      y1 = 3.0 * p.A4 * x * x / (p.L4 * p.L4 * p.L4);
      y2 = (6.0 * p.A4 / (p.L4 * p.L4)) * (x / p.L4);
      break;
    default:  // not a family: the x axis
      break;
  }
}

// r, dr/dbeta and d2r/dbeta2 of polar path I at beta (those asked for; others 0).
// With haveBeta, sb and cb are sin(beta) and cos(beta), found by the caller
// for the position; the ellipse and the cardioid use them instead of asking again.
AGVSIM_ALWAYS_INLINE void polar(MemoTables& mt, double beta, int I, int need, double sb,
                                         double cb, double& r, double& r1, double& r2) {
  const PathParameters& p = pathParams;
  r = r1 = r2 = 0.0;
  switch (I) {
    case 11: {  // ellipse, semi-axis A11 along x, B11 along y
      double S = sb, C = cb;
      if (!(need & haveBeta)) fsincos(mt, beta, need, S, C);
      const double D = p.A11sq * S * S + p.B11sq * C * C;
      const double DsqrtD = D * std::sqrt(D);
      if (need & needF) r = p.A11B11 / std::sqrt(D);
      if (need & needF1) r1 = -p.A11B11 * p.A11sqmB11sq * C * S / DsqrtD;
      if (need & needF2)
        r2 = p.A11B11 * p.A11sqmB11sq / DsqrtD *
             ((S * S - C * C) + 3.0 * p.A11sqmB11sq * C * C * S * S / D);
      break;
    }
    case 12:  // Archimedes spiral
      r = p.c12 * beta;
      r1 = p.c12;
      r2 = 0.0;
      break;
    case 13: {  // cardioid
      double s = sb, c = cb;
      if (!(need & haveBeta)) ftrig(mt, beta, need, need & needF1, need & (needF | needF2), s, c);
      if (need & (needF | needF2)) {
        r = p.A13 * (p.B13 - c);
        r2 = p.A13 * c;
      }
      if (need & needF1) r1 = p.A13 * s;
      break;
    }
    case 14: {  // rose
      const double nb = p.n14 * beta;
      double s = 0.0, c = 0.0;
      ftrig(mt, nb, need, need & (needF | needF2), need & needF1, s, c);
      if (need & (needF | needF2)) r = p.A14 * s;
      if (need & needF1) r1 = p.A14 * p.n14 * c;
      if (need & needF2) r2 = -p.n14 * p.n14 * r;
      break;
    }
    case 15:  // circular arc
      r = p.R15;
      r1 = 0.0;
      r2 = 0.0;
      break;
    case 16: {  // wavy circle
      const double nb = p.n16 * beta;
      double s = 0.0, c = 0.0;
      ftrig(mt, nb, need, need & needF1, need & (needF | needF2), s, c);
      if (need & (needF | needF2)) {
        r = p.R16 + p.A16 * c;
        r2 = -p.A16 * p.n16 * p.n16 * c;
      }
      if (need & needF1) r1 = -p.A16 * p.n16 * s;
      break;
    }
    default:  // not a family: the origin
      break;
  }
}

// Rose branch count k at beta: where r = A14 sin(n14 beta) changes sign,
// atan2 jumps by 2 pi; adding 2 pi k keeps the tangent angle continuous.
int rosebranch(double beta) {
  const PathParameters& p = pathParams;
  int k = 0;
  if (p.n14 >= roseWholeFrom) k = oddmultiples(p.N14 * beta - roseEps, p.N14, oddReached);
  if (p.n14 < 1.0 && beta - roseEps > PI / p.n14) k = 1;
  return k;
}

// Tangent angle of polar path I at beta from r and r': the radial direction
// beta turned by psi = atan2(r, r').
double polartheta(double beta, int I, double r, double r1) {
  if (I == 15) return beta + HALF_PI;
  const double psi = std::atan2(r, r1);
  const int k = I == 14 ? rosebranch(beta) : 0;
  return beta + psi + TWO_PI * k;
}


}  // namespace

int oddmultiples(double t, int N, OddMultipleCount rule) {
  // i counts when t has reached (2i - 1) pi, or passed it for oddPassed
  const auto counts = [t, rule](double edge) { return rule == oddPassed ? t > edge : t >= edge; };
  double estimate = std::floor((t / PI + 1.0) / 2.0);
  if (!(estimate > 0.0)) estimate = 0.0;  // also when t is not a number
  if (estimate > N) estimate = N;
  int k = static_cast<int>(estimate);
  while (k < N && counts((2.0 * k + 1.0) * PI)) k++;   // i = k + 1 counts
  while (k > 0 && !counts((2.0 * k - 1.0) * PI)) k--;  // i = k does not
  return k;
}

double pathpoint(MemoTables& mt, double u, int I, double pose[3]) {
  if (iscartesian(I)) {
    double y, y1, y2;
    cartesian(mt, u, I, needF | needF1, y, y1, y2);
    pose[0] = u;
    pose[1] = y;
    pose[2] = std::atan(y1);
    return y;
  }
  // sin and cos of beta place the point; the family may use them too.
  double su, cu;
  msincosboth(mt, u, su, cu);
  double r, r1, r2;
  polar(mt, u, I, ((I == 15) ? needF : needF | needF1) | haveBeta, su, cu, r, r1, r2);
  pose[0] = r * cu;
  pose[1] = r * su;
  pose[2] = polartheta(u, I, r, r1);
  return r;
}

void pathxy(MemoTables& mt, double u, int I, double xy[2]) {
  if (iscartesian(I)) {
    double y, y1, y2;
    cartesian(mt, u, I, needF | needNew, y, y1, y2);
    xy[0] = u;
    xy[1] = y;
    return;
  }
  // A search point: sin and cos of beta are surely new.
  double su, cu;
  msincosnew(mt, u, su, cu);
  double r, r1, r2;
  polar(mt, u, I, needF | needNew | haveBeta, su, cu, r, r1, r2);
  xy[0] = r * cu;
  xy[1] = r * su;
}

double pathderiv1(MemoTables& mt, double u, int I, double d1[3]) {
  if (iscartesian(I)) {
    double y, y1, y2;
    cartesian(mt, u, I, needF1, y, y1, y2);
    d1[0] = 1.0;
    d1[1] = y1;
    d1[2] = std::atan2(y1, 1.0);
    return y1;
  }
  double su, cu;
  msincosboth(mt, u, su, cu);
  double r, r1, r2;
  polar(mt, u, I, needF | needF1 | haveBeta, su, cu, r, r1, r2);
  d1[0] = r1 * cu - r * su;
  d1[1] = r1 * su + r * cu;
  d1[2] = polartheta(u, I, r, r1);
  return r1;
}

double pathderiv2(MemoTables& mt, double u, int I, double d2[2]) {
  if (iscartesian(I)) {
    double y, y1, y2;
    cartesian(mt, u, I, needF2, y, y1, y2);
    d2[0] = 0.0;
    d2[1] = y2;
    return y2;
  }
  double su, cu;
  msincosboth(mt, u, su, cu);
  double r, r1, r2;
  polar(mt, u, I, needAll | haveBeta, su, cu, r, r1, r2);
  d2[0] = (r2 - r) * cu - 2.0 * r1 * su;
  d2[1] = (r2 - r) * su + 2.0 * r1 * cu;
  return r2;
}

// |dP/du| from y' (or r, r') alone, without the pose's trigonometry.
double pathspeed(MemoTables& mt, double u, int I) {
  double f, f1, f2;
  if (iscartesian(I)) {  // ds/dx = sqrt(1 + y'^2)
    cartesian(mt, u, I, needF1, f, f1, f2);
    return std::sqrt(1.0 + f1 * f1);
  }
  // ds/dbeta = sqrt(r^2 + r'^2)
  polar(mt, u, I, needF | needF1, 0.0, 0.0, f, f1, f2);
  return std::sqrt(f * f + f1 * f1);
}

// Curvature from y', y'' (or r, r', r''): the values pathpoint, pathderiv1 and
// pathderiv2 return at u, taken straight from the family.
double pathcurv(MemoTables& mt, double u, int I) {
  if (iscartesian(I)) {
    double y, y1, y2;
    cartesian(mt, u, I, needF1 | needF2, y, y1, y2);
    return y2 / mpow15(mt, 1.0 + y1 * y1);
  }
  double r, r1, r2;
  polar(mt, u, I, needAll, 0.0, 0.0, r, r1, r2);
  double Q = r * r + r1 * r1;
  double P = r * r + 2.0 * r1 * r1 - r * r2;
  if (std::fabs(Q) > polarQmin) return P / mpow15(mt, Q);

  // At the origin with zero speed: the curvature just beyond, capped.
  const double u2 = u + polarStep;
  polar(mt, u2, I, needAll, 0.0, 0.0, r, r1, r2);
  Q = r * r + r1 * r1;
  P = r * r + 2.0 * r1 * r1 - r * r2;
  double kappa = P / mpow15(mt, Q);
  if (kappa > polarKappaMax) kappa = polarKappaMax * P / std::fabs(P);
  return kappa;
}

// The same queries on the main thread's tables.
double pathpoint(double u, int I, double pose[3]) { return pathpoint(mainMemo, u, I, pose); }
void pathxy(double u, int I, double xy[2]) { pathxy(mainMemo, u, I, xy); }
double pathderiv1(double u, int I, double d1[3]) { return pathderiv1(mainMemo, u, I, d1); }
double pathderiv2(double u, int I, double d2[2]) { return pathderiv2(mainMemo, u, I, d2); }
double pathspeed(double u, int I) { return pathspeed(mainMemo, u, I); }
double pathcurv(double u, int I) { return pathcurv(mainMemo, u, I); }
