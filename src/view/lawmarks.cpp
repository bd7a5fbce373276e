#include "view/lawmarks.h"

#include <cmath>

#include "base/model.h"  // TWO_PI

#include "control/gains.h"  // lookAhead
#include "sim/shown.h"
#include "sim/store.h"
#include "view/schemecolours.h"
#include "view/viewstate.h"
#include "view/worldmap.h"

bool lawmarksat(int a, int m, int k, LawMarks& out) {
  const RunMode mode = runmodeof(m);
  if (iscprun(mode) || k < 0 || k > store.count[a][m]) return false;
  const TrajectorySample& s = store.traj[m][a][k];
  const DeviationSample& e = store.dev[m - 2][a][k];
  out.R = {s.v[iX] - e.v[iX], s.v[iY] - e.v[iY]};
  out.vehicle = {s.v[iX], s.v[iY]};
  out.goal = mode == modePursuit;
  out.front = mode == modeStanley;
  out.lookAhead = lookAhead;
  const double* g = store.goalPoint[a][k];
  const double* f = store.frontPoint[a][k];
  out.G = out.goal ? Point2{g[0], g[1]} : out.vehicle;
  out.F = out.front ? Point2{f[0], f[1]} : out.vehicle;
  out.foot = out.front ? Point2{f[2], f[3]} : out.vehicle;
  return true;
}

namespace {

constexpr double lawRingWidth = 0.0025;  // the black ring about a point's disc [scene units] (1 pixel)
constexpr double lawLineWidth = 0.004;   // the circle and the line from F to its foot [scene units]
constexpr int circleSegments = 72;
Point2 circle[2 * circleSegments];

// one point's disc in colour c, ringed in black so that it stands out on the trail and the path.
void markdisc(Point2 world, double r, const Colour& c) {
  const Point2 p = sceneOf(world);
  drawDisc(p, r + lawRingWidth, black);
  drawDisc(p, r, c);
}

}  // namespace

void drawLawMarks() {
  if (view.compare) return;
  const int a = AGV - 1, m = shownMode;
  LawMarks mk;
  if (m - 2 >= comparedschemes() || !lawmarksat(a, m, view.runStep, mk)) return;  // a scheme the window has a colour for
  const Colour& c = schemeColours[m - 2];
  if (mk.goal) {
    // the look-ahead circle about the vehicle, as segments of a thin line
    const Point2 o = sceneOf(mk.vehicle);
    const double r = mk.lookAhead * view.zoom;
    for (int k = 0; k < circleSegments; k++) {
      const double a0 = TWO_PI * k / circleSegments, a1 = TWO_PI * (k + 1) / circleSegments;
      circle[2 * k] = {o.x + r * std::cos(a0), o.y + r * std::sin(a0)};
      circle[2 * k + 1] = {o.x + r * std::cos(a1), o.y + r * std::sin(a1)};
    }
    drawThickLines(circle, circleSegments, lawLineWidth, c);
    markdisc(mk.G, lawMarkRadius, c);
  }
  if (mk.front) {
    drawThickLine(sceneOf(mk.F), sceneOf(mk.foot), lawLineWidth, c);
    markdisc(mk.foot, lawFootRadius, c);
    markdisc(mk.F, lawMarkRadius, c);
  }
  markdisc(mk.R, lawMarkRadius, c);
}
