// Path deviation measurement. The reference point is the root in u of the
// line offset g(u) = (x - X(u)) cos th + (y - Y(u)) sin th of the path point
// from the vehicle's lateral line: bracketed in steps of du0 from u0, then
// refined by the secant method.
#include "sim/caldd.h"

#include <cmath>

#include "control/gains.h"
#include "path/arclength.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "path/trigmemo.h"

// A parameter is accepted as the root when |g| falls below this [m].
static constexpr double rootTol = 1e-8;
// |sin th| or |cos th| above this may be divided by to get d.
static constexpr double axisMin = 0.1;
// Two reference points closer than this in arc length give no curvature estimate [m].
static constexpr double arcMin = 1e-5;
// Bounds on the two loops: the secant refinement converges in a handful of
// iterations, and the search limits end the bracketing long before these.
static constexpr int secantMax = 100;
static constexpr int bracketMax = 100000;

// The line offset of lineoffset, from the path point's position alone: the
// search needs no tangent angle until it has found the root.
static double offset(MemoTables& mt, int I, double a, double b, double c, double u, double xy[2]) {
  pathxy(mt, u, I, xy);
  return b * xy[0] - a * xy[1] + c;
}

double caldd(MemoTables& mt, int I, double x, double y, double th, double u0,
             const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
             char letter) {
  const PathRecord& pr = pathRecord[I];
  // Read the two earlier points first: out may not be either of them, but
  // nothing here depends on that.
  const double newerS = newer.v[iS], newerU = newer.v[iU];
  const double newerTh = newer.v[iTH], newerK = newer.v[iKAPPA], newerPhi = newer.v[iPHI];
  const double olderS = older.v[iS], olderTh = older.v[iTH];

  double du0 = pr.uf / 100.0;
  if (du0 > 0.05) du0 = 0.02;
  double S, C;
  msincos(mt, th, S, C);
  const double a = S, b = -C, c = x * C + y * S;

  bool endCase = false;
  double ustar = 0.0;
  double pstar[2] = {0, 0};  // position of the path point at ustar

  if (u0 >= pr.Um) {
    endCase = true;
  } else {
    double ua = u0, ub = u0;
    double pa[2], pb[2];
    double ga = offset(mt, I, a, b, c, ua, pa), gb = ga;
    bool found = false;   // ustar and pstar are the result
    bool bracket = false; // (ua, ub) brackets a sign change
    if (std::fabs(ga) < rootTol) {
      ustar = ua;
      for (int i = 0; i < 2; ++i) pstar[i] = pa[i];
      found = true;
    } else {
      ub = ua + du0;
      gb = offset(mt, I, a, b, c, ub, pb);
      if (std::fabs(gb) < rootTol) {
        ustar = ub;
        for (int i = 0; i < 2; ++i) pstar[i] = pb[i];
        found = true;
      } else if (ga * gb < 0) {
        bracket = true;
      } else {
        double step;
        if (std::fabs(gb) < std::fabs(ga)) {
          step = du0;
          ua = ub;
          ga = gb;
          for (int i = 0; i < 2; ++i) pa[i] = pb[i];
        } else {
          step = -du0;
        }
        for (int it = 0; it < bracketMax; ++it) {
          ub = ua + step;
          if (ub >= pr.Um) {
            endCase = true;
            break;
          }
          gb = offset(mt, I, a, b, c, ub, pb);
          if (std::fabs(gb) < rootTol) {
            found = true;
            break;
          }
          if (ga * gb < 0) {
            bracket = true;
            break;
          }
          if (step < 0 && ub + 2.0 * du0 < 0) {
            // Ran off the start of the path: the last point reached stands.
            found = true;
            break;
          }
          ua = ub;
          ga = gb;
          for (int i = 0; i < 2; ++i) pa[i] = pb[i];
        }
        if (!endCase && !bracket) {
          // A root, the start of the path, or the step bound: ub stands.
          found = true;
          ustar = ub;
          for (int i = 0; i < 2; ++i) pstar[i] = pb[i];
        }
      }
    }
    if (bracket) {
      // Secant refinement; ua stands if no new point was computed.
      ustar = ua;
      for (int i = 0; i < 2; ++i) pstar[i] = pa[i];
      for (int it = 0; it < secantMax; ++it) {
        if (gb == ga) break;
        ustar = ua - (ub - ua) / (gb - ga) * ga;
        const double gs = offset(mt, I, a, b, c, ustar, pstar);
        if (std::fabs(gs) < rootTol) break;
        if (std::fabs(gb) <= std::fabs(ga)) {
          ua = ustar;
          ga = gs;
          for (int i = 0; i < 2; ++i) pa[i] = pstar[i];
        } else {
          ub = ustar;
          gb = gs;
          for (int i = 0; i < 2; ++i) pb[i] = pstar[i];
        }
      }
      found = true;
    }
    if (found && ustar >= pr.Um) endCase = true;
  }

  if (endCase) {
    for (int i = 0; i < 7; ++i) out.v[i] = pr.endRef.v[i];
    const double ex = x - pr.xe, ey = y - pr.ye;
    out.v[iD] = std::sqrt(ex * ex + ey * ey);
    if (letter == 'N') {
      out.v[iPHI] = newerPhi;
      out.v[iKAPPA] = newerK;
    }
    return out.v[iD];
  }

  // Signed distance along the lateral line: (X*, Y*) = (x, y) + d (sin th, -cos th).
  // The cosine term, where it applies, replaces the sine term's value.
  double d = 0.0;
  if (std::fabs(C) > axisMin) {
    d = (y - pstar[1]) / C;
  } else if (std::fabs(S) > axisMin) {
    d = (pstar[0] - x) / S;
  }

  double kappa;
  if (letter == 'N') {
    // Without a map: the change of tangent angle over the arc between the two
    // previous reference points.
    const double dels = newerS - olderS;
    kappa = (std::fabs(dels) < arcMin) ? newerK : (newerTh - olderTh) / dels;
  } else {
    kappa = pathcurv(mt, ustar, I);
  }
  double pose[3];  // the same x, y as the search found, and the tangent angle
  pathpoint(mt, ustar, I, pose);
  out.v[iS] = newerS + arclength(mt, newerU, ustar, I);
  out.v[iTH] = pose[2];
  out.v[iX] = pose[0];
  out.v[iY] = pose[1];
  out.v[iKAPPA] = kappa;
  out.v[iPHI] = matan(mt, Lw * kappa);
  out.v[iU] = ustar;
  out.v[iD] = d;
  return d;
}

double caldd(int I, double x, double y, double th, double u0, const ReferencePoint& older,
             const ReferencePoint& newer, ReferencePoint& out, char letter) {
  return caldd(mainMemo, I, x, y, th, u0, older, newer, out, letter);
}
