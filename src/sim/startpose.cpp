// The start of a run, beside the path when the scenario sets an offset.
#include "sim/startpose.h"

#include <cmath>

#include "control/scenario.h"
#include "sim/caldd.h"

void runstart(MemoTables& mt, int I, int AGV, int m, VehicleState& yy, ReferencePoint& ref) {
  const PathRecord& pr = pathRecord[I];
  const RunMode mode = runmodeof(m);
  yy = pr.startState;
  if (mode == modeUnknown) yy.v[iPHI] = 0.0;
  for (int i = 0; i < 7; ++i) ref.v[i] = pr.startState.v[i];
  ref.v[iD] = 0.0;
  if (iscprun(mode)) return;
  // A steering limit the user set holds from the start on.
  const double limit = anglelimit(AGV, m);
  if (scenario.steerMaxSet && yy.v[iPHI] > limit) yy.v[iPHI] = limit;
  if (scenario.steerMaxSet && yy.v[iPHI] < -limit) yy.v[iPHI] = -limit;
  if (!scenario.offsetSet) return;
  // V on the left normal (-sin th0, cos th0) of the start, heading turned by psi0.
  const double d0 = scenario.d0;
  yy.v[iX] = pr.x0 - d0 * std::sin(pr.th0);
  yy.v[iY] = pr.y0 + d0 * std::cos(pr.th0);
  yy.v[iTH] = pr.th0 + scenario.psi0;
  // The start stands as the older and newer reference point: a run that
  // estimates the curvature starts with the start's own.
  const ReferencePoint start = ref;
  const char letter = knowspath(mode) ? 'K' : 'N';
  caldd(mt, I, yy.v[iX], yy.v[iY], yy.v[iTH], 0.0, start, start, ref, letter);
  yy.v[iKAPPA] = ref.v[iKAPPA];
  yy.v[iU] = ref.v[iU];
}
