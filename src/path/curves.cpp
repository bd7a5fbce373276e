// Curve families of the path.
//
// Cartesian paths y = f(x) use the parameter u = x; polar paths r = f(beta)
// about the origin use u = beta. Each family is written once, as its function
// with the first two derivatives (its shape) and its ends; the queries below
// turn a shape into positions, tangents and curvatures. Sines and cosines are
// looked up in the remembered-value tables at one place only, shapeat.
#include "path/curves.h"

#include <climits>
#include <cmath>

#include "base/portable.h"  // AGVSIM_ALWAYS_INLINE
#include "path/pathparams.h"
#include "path/pathpoints.h"
#include "path/trigmemo.h"

namespace {

using P = PathParameters;

// Tolerance of the rose branch count: a parameter a hair short of an odd
// multiple of pi still counts as the old branch.
constexpr double roseEps = 1e-8;
// Tolerance of the end heading's rose branch count: the end parameter is an
// exact multiple of pi / n14, so it must not count the branch it closes on.
constexpr double roseEndEps = 0.01;

// Below this Q = r^2 + r'^2 the polar point sits at the origin with no speed
// and its curvature is taken a little further along the curve.
constexpr double polarQmin = 1e-8;
constexpr double polarStep = 0.001;  // parameter step of that look-ahead [rad]
constexpr double polarKappaMax = 50.0;  // cap of the look-ahead curvature [1/m]

bool iscartesian(int I) { return I <= 10; }

// x of a Cartesian path at u: u itself, but x1 + u on the points family, which
// starts at its first point.
double cartesianx(const PathPoints& s, double u, int I) { return I == 5 ? s.x[0] + u : u; }

// A family's function and its first two derivatives in its own parameter:
// y, dy/dx, d2y/dx2 of y = f(x), or r, dr/dbeta, d2r/dbeta2 of r = f(beta).
struct Shape {
  double f, f1, f2;
};

// The sine and cosine of a family's trigonometric argument (k1 x of the
// cosine, n14 beta of the rose, beta itself of the ellipse ...): the only
// transcendental values a shape reads.
struct Trig {
  double s, c;
};

// --- the shapes, one per family -------------------------------------------------
// Each is inlined into the query that asks, so that only the orders it reads
// are computed.

// I = 1, cosine waves y = A1 (1 - cos(k1 x)); t of k1 x.
AGVSIM_ALWAYS_INLINE Shape cosinewave(const P& p, Trig t) {
  return {p.A1 * (1.0 - t.c), p.A1 * p.k1 * t.s, p.A1 * p.k1 * p.k1 * t.c};
}
// I = 2, cycloid y = A2 (x/L2 - sin(k2 x)/(2 pi)): rises by A2 over L2, level at both ends; t of k2 x.
AGVSIM_ALWAYS_INLINE Shape cycloid(const P& p, double x, Trig t) {
  return {p.A2 * (x / p.L2 - t.s / TWO_PI), p.A2 * (1.0 - t.c) / p.L2, (p.A2 * p.k2 / p.L2) * t.s};
}
// I = 3, quadratic y = A3 (x/L3)^2.
AGVSIM_ALWAYS_INLINE Shape quadratic(const P& p, double x) {
  return {p.A3 * (x / p.L3) * (x / p.L3), 2.0 * p.A3 * x / (p.L3 * p.L3), 2.0 * p.A3 / (p.L3 * p.L3)};
}
// I = 4, cubic y = A4 (x/L4)^3.
AGVSIM_ALWAYS_INLINE Shape cubic(const P& p, double x) {
  return {p.A4 * (x / p.L4) * (x / p.L4) * (x / p.L4), 3.0 * p.A4 * x * x / (p.L4 * p.L4 * p.L4),
          (6.0 * p.A4 / (p.L4 * p.L4)) * (x / p.L4)};
}
// I = 5, natural cubic spline y(x) through the points of a file, x = x1 + u.
// On the piece x_i <= x <= x_i+1 of width h, with a = x_i+1 - x, b = x - x_i
// and the second derivatives m_i at the knots:
//   y   = (m_i a^3 + m_i+1 b^3) / 6h + (y_i / h - m_i h / 6) a + (y_i+1 / h - m_i+1 h / 6) b
//   y'  = (m_i+1 b^2 - m_i a^2) / 2h + (y_i+1 - y_i) / h - (m_i+1 - m_i) h / 6
//   y'' = (m_i a + m_i+1 b) / h
// Before the first point and after the last the path goes on straight along
// its end tangent (y'' = 0 there, so y stays twice continuously differentiable):
// the reference-point search looks a little beyond the end.
AGVSIM_ALWAYS_INLINE Shape splinepiece(const PathPoints& s, int i, double x) {
  const double h = s.x[i + 1] - s.x[i];
  const double a = s.x[i + 1] - x, b = x - s.x[i];
  const double mi = s.m[i], mj = s.m[i + 1];
  return {(mi * a * a * a + mj * b * b * b) / (6.0 * h) + (s.y[i] / h - mi * h / 6.0) * a +
              (s.y[i + 1] / h - mj * h / 6.0) * b,
          (mj * b * b - mi * a * a) / (2.0 * h) + (s.y[i + 1] - s.y[i]) / h - (mj - mi) * h / 6.0,
          (mi * a + mj * b) / h};
}
// the piece i (0 .. n - 2) whose knots hold x, by bisection; the end pieces
// for an x outside the points. Reads the points only, so runs share it.
int splinepieceof(const PathPoints& s, double x) {
  int lo = 0, hi = s.n - 1;  // x[lo] <= x < x[hi], as far as the points reach
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (s.x[mid] <= x) lo = mid;
    else hi = mid;
  }
  return lo;
}
AGVSIM_ALWAYS_INLINE Shape spline(const PathPoints& s, double u) {
  if (s.n < minPathPoints) return {0.0, 0.0, 0.0};  // no points: the x axis
  const double x = s.x[0] + u;
  const int last = s.n - 1;
  if (x < s.x[0] || x > s.x[last]) {  // straight on along the end tangent
    const bool before = x < s.x[0];
    const double xk = before ? s.x[0] : s.x[last];
    const Shape k = splinepiece(s, before ? 0 : last - 1, xk);
    return {k.f + k.f1 * (x - xk), k.f1, 0.0};
  }
  return splinepiece(s, splinepieceof(s, x), x);
}
// The second derivatives m of the natural spline through the points: m = 0 at
// both ends and, at each inner knot, the continuity of y' across it,
//   h_i-1 m_i-1 + 2 (h_i-1 + h_i) m_i + h_i m_i+1 = 6 ((y_i+1 - y_i) / h_i - (y_i - y_i-1) / h_i-1),
// a tridiagonal system, diagonally dominant, solved by elimination downwards
// and substitution back.
void splinecurvatures(PathPoints& s) {
  const int n = s.n;
  double c[maxPathPoints], d[maxPathPoints];  // the eliminated upper diagonal and right side
  s.m[0] = 0.0;
  s.m[n - 1] = 0.0;
  c[0] = 0.0;
  d[0] = 0.0;
  for (int i = 1; i < n - 1; ++i) {
    const double h0 = s.x[i] - s.x[i - 1], h1 = s.x[i + 1] - s.x[i];
    const double rhs = 6.0 * ((s.y[i + 1] - s.y[i]) / h1 - (s.y[i] - s.y[i - 1]) / h0);
    const double pivot = 2.0 * (h0 + h1) - h0 * c[i - 1];
    c[i] = h1 / pivot;
    d[i] = (rhs - h0 * d[i - 1]) / pivot;
  }
  for (int i = n - 2; i >= 1; --i) s.m[i] = d[i] - c[i] * s.m[i + 1];
}

// I = 11, ellipse r = A B / sqrt(D), D = A^2 sin^2 beta + B^2 cos^2 beta,
// semi-axis A11 along x, B11 along y; t of beta.
AGVSIM_ALWAYS_INLINE Shape ellipse(const P& p, Trig t) {
  const double S = t.s, C = t.c;
  const double D = p.A11sq * S * S + p.B11sq * C * C;
  const double DsqrtD = D * std::sqrt(D);
  return {p.A11B11 / std::sqrt(D), -p.A11B11 * p.A11sqmB11sq * C * S / DsqrtD,
          p.A11B11 * p.A11sqmB11sq / DsqrtD * ((S * S - C * C) + 3.0 * p.A11sqmB11sq * C * C * S * S / D)};
}
// I = 12, Archimedes spiral r = c12 beta.
AGVSIM_ALWAYS_INLINE Shape spiral(const P& p, double beta) { return {p.c12 * beta, p.c12, 0.0}; }
// I = 13, cardioid r = A13 (B13 - cos beta); t of beta.
AGVSIM_ALWAYS_INLINE Shape cardioid(const P& p, Trig t) { return {p.A13 * (p.B13 - t.c), p.A13 * t.s, p.A13 * t.c}; }
// I = 14, rose r = A14 sin(n14 beta); t of n14 beta.
AGVSIM_ALWAYS_INLINE Shape rose(const P& p, Trig t) {
  const double r = p.A14 * t.s;
  return {r, p.A14 * p.n14 * t.c, -p.n14 * p.n14 * r};
}
// I = 15, circular arc r = R15.
AGVSIM_ALWAYS_INLINE Shape arc(const P& p) { return {p.R15, 0.0, 0.0}; }
// I = 16, wavy circle r = R16 + A16 cos(n16 beta); t of n16 beta.
AGVSIM_ALWAYS_INLINE Shape wavycircle(const P& p, Trig t) {
  return {p.R16 + p.A16 * t.c, -p.A16 * p.n16 * t.s, -p.A16 * p.n16 * p.n16 * t.c};
}

// --- the one place sines and cosines are looked up --------------------------------

// The derivative orders a query reads (f, f', f''), and per family which of
// those orders read the sine and which the cosine of its argument.
struct Orders {
  bool f, f1, f2;
};
constexpr Orders justF{true, false, false}, justF1{false, true, false}, justF2{false, false, true},
    fF1{true, true, false}, fF2{true, false, true}, f1F2{false, true, true}, allOrders{true, true, true};

// Whether an argument may be in the tables already, or is surely new (the
// points of a root search, which are never asked for twice).
enum Lookup { remembered, fresh };

bool reads(Orders asked, Orders by) { return (asked.f && by.f) || (asked.f1 && by.f1) || (asked.f2 && by.f2); }

// The sine and cosine of x that the asked orders read (the other one stays 0):
// both from one lookup, or one pair call, when both are read.
AGVSIM_ALWAYS_INLINE Trig lookup(MemoTables& mt, double x, Orders asked, Orders sinBy, Orders cosBy,
                                 Lookup how) {
  const bool wantS = reads(asked, sinBy), wantC = reads(asked, cosBy);
  Trig t{0.0, 0.0};
  switch (how) {
    case remembered:
      if (wantS && wantC) msincosboth(mt, x, t.s, t.c);
      else if (wantS) t.s = msin(mt, x);
      else if (wantC) t.c = mcos(mt, x);
      break;
    case fresh:
      if (wantS && wantC) msincosnew(mt, x, t.s, t.c);
      else if (wantS) t.s = msinnew(mt, x);
      else if (wantC) t.c = mcosnew(mt, x);
      break;
  }
  return t;
}

// The shape of family I at u; any I that is no family gives the x axis or the
// origin (all 0). Only the asked orders are meaningful. atU holds sin and cos
// of u when the caller has them already (a polar position needs them), for
// the families whose argument is beta itself. Inlined into each query, so a
// constant `asked` leaves only the work asked for.
AGVSIM_ALWAYS_INLINE Shape shapeat(const P& p, const PathPoints& s, MemoTables& mt, double u, int I,
                                   Orders asked, Lookup how, const Trig* atU = nullptr) {
  switch (I) {
    // each family: its shape of (the sine and cosine of) its argument, and the
    // orders that read the argument's sine, then those that read its cosine
    case 1: return cosinewave(p, lookup(mt, p.k1 * u, asked, justF1, fF2, how));
    case 2: return cycloid(p, u, lookup(mt, p.k2 * u, asked, fF2, justF1, how));
    case 3: return quadratic(p, u);
    case 4: return cubic(p, u);
    case 5: return spline(s, u);
    case 11: return ellipse(p, atU ? *atU : lookup(mt, u, asked, allOrders, allOrders, how));
    case 12: return spiral(p, u);
    case 13: return cardioid(p, atU ? *atU : lookup(mt, u, asked, justF1, fF2, how));
    case 14: return rose(p, lookup(mt, p.n14 * u, asked, fF2, justF1, how));
    case 15: return arc(p);
    case 16: return wavycircle(p, lookup(mt, p.n16 * u, asked, justF1, fF2, how));
    default: return {0.0, 0.0, 0.0};  // not a family
  }
}

// Rose branch count k at beta: where r = A14 sin(n14 beta) changes sign,
// atan2 jumps by 2 pi; adding 2 pi k keeps the tangent angle continuous.
// eps keeps a parameter a little short of the odd multiple on the old branch.
int rosebranch(const P& p, double beta, double eps, OddMultipleCount rule) {
  int k = 0;
  if (p.n14 >= roseWholeFrom) k = oddmultiples(p.N14 * beta - eps, p.N14, rule);
  if (p.n14 < 1.0 && beta - eps > PI / p.n14) k = 1;
  return k;
}

// Tangent angle of polar path I at beta from r and r': the radial direction
// beta turned by psi = atan2(r, r').
double polartheta(const P& p, double beta, int I, double r, double r1) {
  if (I == 15) return beta + HALF_PI;
  const double psi = std::atan2(r, r1);
  const int k = I == 14 ? rosebranch(p, beta, roseEps, oddReached) : 0;
  return beta + psi + TWO_PI * k;
}

// The curvature of a polar shape is P / Q^1.5 with Q = r^2 + r'^2, the squared
// speed ds/dbeta, and P = r^2 + 2 r'^2 - r r''.
struct PolarCurvature {
  double Q, P;
};
PolarCurvature polarcurvature(Shape r) {
  return {r.f * r.f + r.f1 * r.f1, r.f * r.f + 2.0 * r.f1 * r.f1 - r.f * r.f2};
}

// Whole part of a petal count v >= 0, kept inside an int (n14 = 0 or a
// huge n14 gives an infinite or oversized count; such roses are refused by
// the length check through their end parameter or length).
int petalcount(double v) {
  if (!(v >= 1.0)) return 0;  // also when v is not a number
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// Ends of a curve that leaves the origin along x and ends at (xe, ye) with
// heading the, at parameter uf.
PathEnds fromorigin(double xe, double ye, double the, double uf) { return {0.0, 0.0, 0.0, xe, ye, the, uf}; }

// Ends of a curve once round, which starts and ends at (x0, 0) heading along +y.
PathEnds onceround(double x0) { return {x0, 0.0, HALF_PI, x0, 0.0, HALF_PI, TWO_PI}; }

// Rose r = A14 sin(n14 beta): petal number N14, closing angle uf and the end
// heading; it starts and ends at the origin. A whole n14 closes after pi (odd
// N14) or 2 pi (even); 1/n14 whole closes after pi/n14 or 2 pi/n14.
// n14 = roseWholeFrom exactly takes the first rule.
PathEnds roseends() {
  P& p = pathParams;
  double uf;
  if (p.n14 < roseWholeFrom) {
    p.N14 = petalcount(roseReciprocalRound / p.n14);
    uf = (p.N14 % 2 == 1) ? PI / p.n14 : TWO_PI / p.n14;
  } else {
    p.N14 = petalcount(p.n14 + rosePetalRound);
    uf = (p.N14 % 2 == 1) ? PI : TWO_PI;
  }
  const double r = p.A14 * std::sin(p.n14 * uf);
  const double r1 = p.A14 * p.n14 * std::cos(p.n14 * uf);
  const int k = rosebranch(p, uf, roseEndEps, oddPassed);
  return fromorigin(0.0, 0.0, std::atan2(r, r1) + uf + TWO_PI * k, uf);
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

void familyends(int I, PathEnds& e) {
  P& p = pathParams;
  switch (I) {
    case 1: {  // cosine, n1 waves of length L1
      p.k1 = TWO_PI / p.L1;
      const double uf = p.n1 * p.L1;
      if (std::floor(p.n1) == p.n1) {  // whole waves end level on the x axis
        e = fromorigin(p.n1 * p.L1, 0.0, 0.0, uf);
      } else {  // a part wave ends wherever the curve does
        double pose[3];
        pathpoint(uf, 1, pose);
        e = fromorigin(pose[0], pose[1], pose[2], uf);
      }
      break;
    }
    case 2:  // cycloid
      p.k2 = TWO_PI / p.L2;
      e = fromorigin(p.L2, p.A2, 0.0, p.L2);
      break;
    case 3:  // quadratic
      e = fromorigin(p.L3, p.A3, std::atan(2.0 * p.A3 / p.L3), p.L3);
      break;
    case 4:  // cubic
      e = fromorigin(p.L4, p.A4, std::atan(3.0 * p.A4 / p.L4), p.L4);
      break;
    case 5: {  // spline through the points, from the first to the last
      PathPoints& s = pathPoints;
      if (s.n < minPathPoints) break;  // no points loaded: not a family
      splinecurvatures(s);
      const int last = s.n - 1;
      const double uf = s.x[last] - s.x[0];
      const double slope0 = spline(s, 0.0).f1, slopee = spline(s, uf).f1;
      e = {s.x[0], s.y[0], std::atan(slope0), s.x[last], s.y[last], std::atan(slopee), uf};
      break;
    }
    case 11:  // ellipse
      p.A11sq = p.A11 * p.A11;
      p.B11sq = p.B11 * p.B11;
      p.A11B11 = p.A11 * p.B11;
      p.A11sqmB11sq = p.A11sq - p.B11sq;
      e = onceround(p.A11);
      break;
    case 12: {  // Archimedes spiral, n12 turns
      p.c12 = p.A12 / TWO_PI;
      const double betae = TWO_PI * p.n12;
      const double r = p.c12 * betae;
      e = fromorigin(r * std::cos(betae), r * std::sin(betae), std::atan2(r, p.c12) + betae, betae);
      break;
    }
    case 13:  // cardioid
      e = onceround((p.B13 - 1.0) * p.A13);
      break;
    case 14:  // rose
      e = roseends();
      break;
    case 15: {  // circular arc, n15 turns from (R15, 0) heading along +y
      const double betae = TWO_PI * p.n15;
      e = {p.R15, 0.0, HALF_PI, p.R15 * std::cos(betae), p.R15 * std::sin(betae), betae + HALF_PI, betae};
      break;
    }
    case 16: {  // wavy circle, once round from its crest on the x axis
      const double r = p.R16 + p.A16 * std::cos(TWO_PI * p.n16);
      const double r1 = -p.A16 * p.n16 * std::sin(TWO_PI * p.n16);
      e = {p.R16 + p.A16, 0.0, HALF_PI, r, 0.0, std::atan2(r, r1) + TWO_PI, TWO_PI};
      break;
    }
    default:  // not a family: nothing changes
      break;
  }
}

// --- the queries --------------------------------------------------------------------

// Each query is written once, on the constants p and s it is given: the path
// set up (pathParams, pathPoints) or a copy of one (PathCopy).
AGVSIM_ALWAYS_INLINE double pointof(const P& p, const PathPoints& s, MemoTables& mt, double u, int I,
                                    double pose[3]) {
  if (iscartesian(I)) {
    const Shape y = shapeat(p, s, mt, u, I, fF1, remembered);
    pose[0] = cartesianx(s, u, I);
    pose[1] = y.f;
    pose[2] = std::atan(y.f1);
    return y.f;
  }
  // sin and cos of beta place the point; the family may use them too.
  Trig b;
  msincosboth(mt, u, b.s, b.c);
  const Shape r = shapeat(p, s, mt, u, I, (I == 15) ? justF : fF1, remembered, &b);
  pose[0] = r.f * b.c;
  pose[1] = r.f * b.s;
  pose[2] = polartheta(p, u, I, r.f, r.f1);
  return r.f;
}

double pathpoint(MemoTables& mt, double u, int I, double pose[3]) {
  return pointof(pathParams, pathPoints, mt, u, I, pose);
}

// The position of the point at u, computing the orders asked (what a later
// query at u may find in the tables) with the lookup how; beta's sine and
// cosine both from one lookup or pair call.
AGVSIM_ALWAYS_INLINE void positionat(MemoTables& mt, double u, int I, Orders asked, Lookup how, double xy[2]) {
  if (iscartesian(I)) {
    const Shape y = shapeat(pathParams, pathPoints, mt, u, I, asked, how);
    xy[0] = cartesianx(pathPoints, u, I);
    xy[1] = y.f;
    return;
  }
  Trig b;
  switch (how) {
    case remembered: msincosboth(mt, u, b.s, b.c); break;
    case fresh: msincosnew(mt, u, b.s, b.c); break;
  }
  const Shape r = shapeat(pathParams, pathPoints, mt, u, I, asked, how, &b);
  xy[0] = r.f * b.c;
  xy[1] = r.f * b.s;
}

// A search point: its values are surely new.
void pathxy(MemoTables& mt, double u, int I, double xy[2]) { positionat(mt, u, I, justF, fresh, xy); }

void pathxyseen(MemoTables& mt, double u, int I, double xy[2]) { positionat(mt, u, I, justF, remembered, xy); }

void pathxyahead(MemoTables& mt, double u, int I, double xy[2]) { positionat(mt, u, I, fF1, fresh, xy); }

double pathderiv1(MemoTables& mt, double u, int I, double d1[3]) {
  if (iscartesian(I)) {
    const Shape y = shapeat(pathParams, pathPoints, mt, u, I, justF1, remembered);
    d1[0] = 1.0;
    d1[1] = y.f1;
    d1[2] = std::atan2(y.f1, 1.0);
    return y.f1;
  }
  Trig b;
  msincosboth(mt, u, b.s, b.c);
  const Shape r = shapeat(pathParams, pathPoints, mt, u, I, fF1, remembered, &b);
  d1[0] = r.f1 * b.c - r.f * b.s;
  d1[1] = r.f1 * b.s + r.f * b.c;
  d1[2] = polartheta(pathParams, u, I, r.f, r.f1);
  return r.f1;
}

double pathderiv2(MemoTables& mt, double u, int I, double d2[2]) {
  if (iscartesian(I)) {
    const Shape y = shapeat(pathParams, pathPoints, mt, u, I, justF2, remembered);
    d2[0] = 0.0;
    d2[1] = y.f2;
    return y.f2;
  }
  Trig b;
  msincosboth(mt, u, b.s, b.c);
  const Shape r = shapeat(pathParams, pathPoints, mt, u, I, allOrders, remembered, &b);
  d2[0] = (r.f2 - r.f) * b.c - 2.0 * r.f1 * b.s;
  d2[1] = (r.f2 - r.f) * b.s + 2.0 * r.f1 * b.c;
  return r.f2;
}

// |dP/du| from y' (or r, r') alone, without the pose's trigonometry.
AGVSIM_ALWAYS_INLINE double speedof(const P& p, const PathPoints& s, MemoTables& mt, double u, int I) {
  if (iscartesian(I)) {  // ds/dx = sqrt(1 + y'^2)
    const double y1 = shapeat(p, s, mt, u, I, justF1, remembered).f1;
    return std::sqrt(1.0 + y1 * y1);
  }
  // ds/dbeta = sqrt(r^2 + r'^2)
  const Shape r = shapeat(p, s, mt, u, I, fF1, remembered);
  return std::sqrt(r.f * r.f + r.f1 * r.f1);
}

double pathspeed(MemoTables& mt, double u, int I) { return speedof(pathParams, pathPoints, mt, u, I); }

// Curvature from y', y'' (or r, r', r''): the values pathpoint, pathderiv1 and
// pathderiv2 return at u, taken straight from the family.
AGVSIM_ALWAYS_INLINE double curvof(const P& p, const PathPoints& s, MemoTables& mt, double u, int I) {
  if (iscartesian(I)) {
    const Shape y = shapeat(p, s, mt, u, I, f1F2, remembered);
    return y.f2 / mpow15(mt, 1.0 + y.f1 * y.f1);
  }
  PolarCurvature k = polarcurvature(shapeat(p, s, mt, u, I, allOrders, remembered));
  if (std::fabs(k.Q) > polarQmin) return k.P / mpow15(mt, k.Q);

  // At the origin with zero speed: the curvature just beyond, capped.
  k = polarcurvature(shapeat(p, s, mt, u + polarStep, I, allOrders, remembered));
  double kappa = k.P / mpow15(mt, k.Q);
  if (kappa > polarKappaMax) kappa = polarKappaMax * k.P / std::fabs(k.P);
  return kappa;
}

double pathcurv(MemoTables& mt, double u, int I) { return curvof(pathParams, pathPoints, mt, u, I); }

void copypath(PathCopy& c) {
  c.I = pathParams.I;
  c.params = pathParams;
  c.points = pathPoints;
}

double pathpoint(const PathCopy& c, MemoTables& mt, double u, double pose[3]) {
  return pointof(c.params, c.points, mt, u, c.I, pose);
}
double pathcurv(const PathCopy& c, MemoTables& mt, double u) { return curvof(c.params, c.points, mt, u, c.I); }
double pathspeed(const PathCopy& c, MemoTables& mt, double u) { return speedof(c.params, c.points, mt, u, c.I); }

// The same queries on the main thread's tables.
double pathpoint(double u, int I, double pose[3]) { return pathpoint(mainMemo, u, I, pose); }
void pathxy(double u, int I, double xy[2]) { pathxy(mainMemo, u, I, xy); }
double pathderiv1(double u, int I, double d1[3]) { return pathderiv1(mainMemo, u, I, d1); }
double pathderiv2(double u, int I, double d2[2]) { return pathderiv2(mainMemo, u, I, d2); }
double pathspeed(double u, int I) { return pathspeed(mainMemo, u, I); }
double pathcurv(double u, int I) { return pathcurv(mainMemo, u, I); }
