// Line offset of a path point and the slope of the curvature along the path.
#include "path/pathquery.h"

#include "path/arclength.h"
#include "path/curves.h"

namespace {

constexpr double halfWidth = 5e-5;   // half the central-difference width in u
constexpr double fullWidth = 0.0001;  // the whole width, as divided by

}  // namespace

double lineoffset(MemoTables& mt, int I, double a, double b, double c, double u, double pose[3]) {
  pathpoint(mt, u, I, pose);
  return b * pose[0] - a * pose[1] + c;
}

double curvslope(MemoTables& mt, double u, int I) {
  // ds/du at u, the same quantity the arc length integrates
  const double speed = pathspeed(mt, u, I);
  const double kminus = pathcurv(mt, u - halfWidth, I);
  const double kplus = pathcurv(mt, u + halfWidth, I);
  const double dkdu = (kplus - kminus) / fullWidth;
  return dkdu / speed;
}

double lineoffset(int I, double a, double b, double c, double u, double pose[3]) {
  return lineoffset(mainMemo, I, a, b, c, u, pose);
}
double curvslope(double u, int I) { return curvslope(mainMemo, u, I); }
