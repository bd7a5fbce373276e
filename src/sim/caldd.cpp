// Path deviation measurement. The reference point is the root in u of the
// line offset g(u) = (x - X(u)) cos th + (y - Y(u)) sin th of the path point
// from the vehicle's lateral line: bracketed in steps of du0 from u0, then
// refined by the secant method.
#include "sim/caldd.h"

#include <cmath>

#include "control/gains.h"
#include "control/scenario.h"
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

namespace {

// The bracketing step du0: a hundredth of the end parameter, but 0.02 on a
// path whose hundredth would exceed 0.05 (a long path keeps a fine search).
double bracketstep(double uf) {
  const double du0 = uf / 100.0;
  return du0 > 0.05 ? 0.02 : du0;
}

// The vehicle's lateral line, as the coefficients of the offset b X - a Y + c.
struct LateralLine {
  double a, b, c;
};

// Two parameters with their offsets and path points; a bracket once ga and gb
// differ in sign.
struct Bracket {
  double ua, ub;        // parameters
  double ga, gb;        // offsets there [m]
  double pa[2], pb[2];  // path points there [m]
};

// How the bracketing ended.
enum SearchEnd {
  searchRoot,     // ustar and pstar hold the reference point's parameter and position
  searchBracket,  // br brackets a sign change of the offset
  searchPastEnd,  // the search reached the parameter limit Um: the end of the path
};

double lateraloffset(MemoTables& mt, int I, const LateralLine& l, double u, double xy[2]) {
  return offset(mt, I, l.a, l.b, l.c, u, xy);
}

// Where the bracketing starts: at a parameter surely new, or at one a search
// of the same step started from before (the front point's searches all start
// from its root after the previous step), whose path points are looked up.
enum SearchStart { startNew, startSeen };

// the offset at a starting point of the bracketing.
double startoffset(MemoTables& mt, int I, const LateralLine& l, double u, double xy[2], SearchStart from) {
  switch (from) {
    case startNew: break;
    case startSeen: pathxyseen(mt, u, I, xy); return l.b * xy[0] - l.a * xy[1] + l.c;
  }
  return lateraloffset(mt, I, l, u, xy);
}

void keep(double to[2], const double from[2]) {
  for (int i = 0; i < 2; ++i) to[i] = from[i];
}

// Bracketing: the offset at u0 and u0 + du0, then steps of du0 from the
// smaller towards where it shrinks, until its sign changes, it vanishes, the
// search passes Um or runs off the start of the path (whose last point stands).
SearchEnd bracketroot(MemoTables& mt, int I, const LateralLine& l, double u0, double du0, double Um,
                      SearchStart from, Bracket& br, double& ustar, double pstar[2]) {
  br.ua = br.ub = u0;
  br.ga = br.gb = startoffset(mt, I, l, br.ua, br.pa, from);
  if (std::fabs(br.ga) < rootTol) {
    ustar = br.ua;
    keep(pstar, br.pa);
    return searchRoot;
  }
  br.ub = br.ua + du0;
  br.gb = startoffset(mt, I, l, br.ub, br.pb, from);
  if (std::fabs(br.gb) < rootTol) {
    ustar = br.ub;
    keep(pstar, br.pb);
    return searchRoot;
  }
  if (br.ga * br.gb < 0) return searchBracket;
  double step = -du0;
  if (std::fabs(br.gb) < std::fabs(br.ga)) {
    step = du0;
    br.ua = br.ub;
    br.ga = br.gb;
    keep(br.pa, br.pb);
  }
  for (int it = 0; it < bracketMax; ++it) {
    br.ub = br.ua + step;
    if (br.ub >= Um) return searchPastEnd;
    br.gb = lateraloffset(mt, I, l, br.ub, br.pb);
    if (std::fabs(br.gb) < rootTol) break;
    if (br.ga * br.gb < 0) return searchBracket;
    if (step < 0 && br.ub + 2.0 * du0 < 0) break;  // ran off the start of the path
    br.ua = br.ub;
    br.ga = br.gb;
    keep(br.pa, br.pb);
  }
  // A root, the start of the path, or the step bound: ub stands.
  ustar = br.ub;
  keep(pstar, br.pb);
  return searchRoot;
}

// Secant refinement of a bracket, replacing the end with the larger offset;
// ua stands if no new point was computed.
void secantroot(MemoTables& mt, int I, const LateralLine& l, Bracket& br, double& ustar, double pstar[2]) {
  ustar = br.ua;
  keep(pstar, br.pa);
  for (int it = 0; it < secantMax; ++it) {
    if (br.gb == br.ga) break;
    ustar = br.ua - (br.ub - br.ua) / (br.gb - br.ga) * br.ga;
    const double gs = lateraloffset(mt, I, l, ustar, pstar);
    if (std::fabs(gs) < rootTol) break;
    if (std::fabs(br.gb) <= std::fabs(br.ga)) {
      br.ua = ustar;
      br.ga = gs;
      keep(br.pa, pstar);
    } else {
      br.ub = ustar;
      br.gb = gs;
      keep(br.pb, pstar);
    }
  }
}

// The reference point at the end of the path, d the distance from the end
// point; letter 'N' keeps the newer point's curvature and steering angle.
double endreference(const PathRecord& pr, double x, double y, char letter, double newerPhi, double newerK,
                    ReferencePoint& out) {
  for (int i = 0; i < 7; ++i) out.v[i] = pr.endRef.v[i];
  const double ex = x - pr.xe, ey = y - pr.ye;
  out.v[iD] = std::sqrt(ex * ex + ey * ey);
  if (letter == 'N') {
    out.v[iPHI] = newerPhi;
    out.v[iKAPPA] = newerK;
  }
  return out.v[iD];
}

// The reference point of a vehicle whose lateral line meets the path only
// behind its start, as a run that starts beside the path may while it turns
// in: the path is taken as continued behind its start by its start tangent,
// and the reference point is the start itself, with d the vehicle's distance
// from that tangent (+ to its left) and zero curvature. Its parameter stays 0,
// so the run goes on; it is measured on the path again once the root is ahead.
// Only near the start (the previous reference point within offsetArc of arc):
// a run that comes back behind the start from further on ends there as ever.
// Distance of (x, y) from the start tangent, + to its left [m].
double starttangentoffset(const PathRecord& pr, double x, double y) {
  return -(x - pr.x0) * std::sin(pr.th0) + (y - pr.y0) * std::cos(pr.th0);
}

// Signed distance from (x, y) along its lateral line to the root's point:
// (X*, Y*) = (x, y) + d (sin th, -cos th), S and C the heading's sine and
// cosine. The cosine term, where it applies, replaces the sine term's value.
double lateraldistance(double x, double y, double S, double C, const double pstar[2]) {
  if (std::fabs(C) > axisMin) return (y - pstar[1]) / C;
  if (std::fabs(S) > axisMin) return (pstar[0] - x) / S;
  return 0.0;
}

double tangentreference(const PathRecord& pr, double x, double y, double newerS, double arcBack,
                        ReferencePoint& out) {
  const double d = starttangentoffset(pr, x, y);
  out.v[iS] = newerS + arcBack;
  out.v[iTH] = pr.th0;
  out.v[iX] = pr.x0;
  out.v[iY] = pr.y0;
  out.v[iKAPPA] = 0.0;
  out.v[iPHI] = 0.0;
  out.v[iU] = 0.0;
  out.v[iD] = d;
  return d;
}

}  // namespace

// The root of the offset on the lateral line from u0 on, +infinity when the
// search runs past the end parameter Um; pstar its path point.
static double searchroot(MemoTables& mt, int I, const PathRecord& pr, const LateralLine& line, double u0,
                         SearchStart from, double pstar[2]) {
  double ustar = 0.0;
  Bracket br;
  switch (bracketroot(mt, I, line, u0, bracketstep(pr.uf), pr.Um, from, br, ustar, pstar)) {
    case searchRoot: break;
    case searchBracket: secantroot(mt, I, line, br, ustar, pstar); break;
    case searchPastEnd: return HUGE_VAL;
  }
  return ustar;
}

static bool samebits(double a, double b) { return trigmemobits(a) == trigmemobits(b); }

// The root of stage `at` as the trail's replay found it from the same start,
// or false when it holds none for this start.
static bool replayedroot(const RootTrail& trail, int at, double x, double y, double th, double u0,
                         double& ustar) {
  const RootLog* log = trail.replay;
  if (log == nullptr || !log->valid || at >= log->count) return false;
  const RootStage& e = log->at[at];
  if (!(samebits(e.x, x) && samebits(e.y, y) && samebits(e.th, th) && samebits(e.u0, u0))) return false;
  ustar = e.ustar;
  return true;
}

static double measure(MemoTables& mt, int I, double x, double y, double th, double u0,
                      const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
                      char letter, RootTrail* trail) {
  const PathRecord& pr = pathRecord[I];
  // Read the two earlier points first: out may not be either of them, but
  // nothing here depends on that.
  const double newerS = newer.v[iS], newerU = newer.v[iU];
  const double newerTh = newer.v[iTH], newerK = newer.v[iKAPPA], newerPhi = newer.v[iPHI];
  const double olderS = older.v[iS], olderTh = older.v[iTH];

  double S, C;
  msincos(mt, th, S, C);
  const LateralLine line{S, -C, x * C + y * S};

  // The root ustar of the offset and its path point pstar, the search's last
  // point (the same doubles pathxy gives there); a search from Um on is past
  // the end at once.
  const int at = trail ? trail->stage++ : 0;
  double ustar = HUGE_VAL;
  double pstar[2] = {0, 0};
  if (!(u0 >= pr.Um)) {
    if (trail && replayedroot(*trail, at, x, y, th, u0, ustar)) {
      if (!(ustar >= pr.Um)) pathxy(mt, ustar, I, pstar);  // a root that is not a number too
    } else {
      ustar = searchroot(mt, I, pr, line, u0, startNew, pstar);
    }
  }
  if (trail && trail->record && at < rootLogStages) {
    trail->record->at[at] = {x, y, th, u0, ustar};
    trail->record->count = at + 1;
  }
  if (ustar >= pr.Um) return endreference(pr, x, y, letter, newerPhi, newerK, out);
  if (ustar < 0.0 && scenario.offsetSet && newerS < offsetArc)
    return tangentreference(pr, x, y, newerS, arclength(mt, newerU, 0.0, I), out);

  // Building the reference point at ustar.
  const double d = lateraldistance(x, y, S, C, pstar);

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

double caldd(MemoTables& mt, int I, double x, double y, double th, double u0,
             const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
             char letter) {
  return measure(mt, I, x, y, th, u0, older, newer, out, letter, nullptr);
}

double caldd(MemoTables& mt, int I, double x, double y, double th, double u0,
             const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
             char letter, RootTrail& trail) {
  return measure(mt, I, x, y, th, u0, older, newer, out, letter, &trail);
}

double caldd(int I, double x, double y, double th, double u0, const ReferencePoint& older,
             const ReferencePoint& newer, ReferencePoint& out, char letter) {
  return caldd(mainMemo, I, x, y, th, u0, older, newer, out, letter);
}

void calfront(MemoTables& mt, int I, double x, double y, double th, double u0, double& eF,
              double& thF, double& uF) {
  const PathRecord& pr = pathRecord[I];
  // F is measured as caldd measures the vehicle, the same search from u0 on
  // F's lateral line, but builds only what Stanley reads: no arc length, no
  // curvature. The heading's sine and cosine are those the stage's own
  // reference point was measured with.
  double S, C;
  msincos(mt, th, S, C);
  const double xF = x + Lw * C, yF = y + Lw * S;
  const LateralLine line{S, -C, xF * C + yF * S};
  double ustar = HUGE_VAL;  // a search from Um on is past the end at once
  double pstar[2] = {0, 0};
  if (!(u0 >= pr.Um)) ustar = searchroot(mt, I, pr, line, u0, startSeen, pstar);
  const bool past = ustar >= pr.Um;
  if (!past && ustar < 0.0 && scenario.offsetSet) {
    // behind the start near it: the start tangent continues the path
    eF = starttangentoffset(pr, xF, yF);
    thF = pr.th0;
    uF = 0.0;
    return;
  }
  // Past the end (a root beyond uf lies on the family's formula continued: the
  // next wave, or a closed path's start again) F is measured on the end tangent.
  if (!(ustar >= pr.uf)) {  // on the path (a root that is not a number too, as caldd takes it)
    double pose[3];
    pathpoint(mt, ustar, I, pose);
    eF = lateraldistance(xF, yF, S, C, pstar);
    thF = pose[2];
    uF = ustar;
    return;
  }
  // F's lateral line (xF, yF) + e (sin th, -cos th) meets the end tangent
  // through (xe, ye) along the end angle where the cross product with the
  // tangent vanishes. Where the two lines run within axisMin of parallel (F
  // points across the end tangent) they meet far off, and a small turn moves
  // the crossing without bound: F's offset is then its distance from the end
  // point, as caldd measures a vehicle whose lateral line meets the path
  // nowhere before Um. Never the family's formula past uf: at a run's first
  // stage as at every other.
  const double ct = std::cos(pr.the), st = std::sin(pr.the);
  const double across = S * st + C * ct;  // cos(th - the)
  const double ex = xF - pr.xe, ey = yF - pr.ye;
  const double lever = ex * st - ey * ct;
  eF = (std::fabs(across) > axisMin) ? -lever / across : std::sqrt(ex * ex + ey * ey);
  thF = pr.the;
  uF = pr.uf;
}
