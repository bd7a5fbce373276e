// Initial offsets a feedback run may start with.
#include "path/startoffset.h"

#include <cmath>

#include "path/curves.h"
#include "path/pathsetup.h"

// Arc between two curvature samples of startradius [m].
static constexpr double radiusStep = 0.01;

double startradius(int I) {
  const PathRecord& pr = pathRecord[I];
  const double arc = pr.sf < offsetArc ? pr.sf : offsetArc;
  double kmax = 0.0, u = 0.0, s = 0.0;
  for (;;) {
    const double k = std::fabs(pathcurv(u, I));
    if (k > kmax) kmax = k;
    if (s >= arc || u >= pr.uf) break;
    // one step of radiusStep of arc at the path's speed ds/du here
    const double speed = pathspeed(u, I);
    if (!(speed > 0.0)) break;
    u += radiusStep / speed;
    if (u > pr.uf) u = pr.uf;
    s += radiusStep;
  }
  return kmax > 0.0 ? 1.0 / kmax : INFINITY;
}

OffsetVerdict offsetverdict(int I, double d0, double psi0Deg) {
  if (!std::isfinite(d0) || !std::isfinite(psi0Deg)) return offsetNotFinite;
  if (std::fabs(d0) > offsetD0Max) return offsetD0Large;
  if (std::fabs(psi0Deg) > offsetPsi0Max) return offsetPsi0Large;
  if (std::fabs(d0) > 0.5 * startradius(I)) return offsetCurved;
  // The start point lies d0 sin(psi0) behind the vehicle's lateral line, along
  // its heading; the line offset falls as the path runs ahead, so its first
  // root is ahead of the start exactly when that product is not negative.
  if (d0 * std::sin(psi0Deg * (PI / 180.0)) < 0.0) return offsetBehind;
  return offsetOk;
}

const char* offsetverdicttext(OffsetVerdict v) {
  switch (v) {
    case offsetOk:
      return "";
    case offsetNotFinite:
      return "not a finite number";
    case offsetD0Large:
      return "|d0| must be at most 0.5 m";
    case offsetPsi0Large:
      return "|psi0| must be at most 30 deg";
    case offsetCurved:
      return "|d0| must be at most half the smallest radius of curvature in the path's first 2 m";
    case offsetBehind:
      return "the vehicle's lateral line meets the path behind its start: give psi0 the sign of d0 "
             "(or 0)";
  }
  return "";
}
