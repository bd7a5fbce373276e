// The start of a run: the pose and reference point a run of any run mode
// starts from, with the initial offset of the scenario in the feedback runs.
#pragma once

#include "path/pathsetup.h"
#include "path/trigmemo.h"

// writes the start of run mode m of mechanism AGV on path I (set up) into yy
// and ref: the CP
// runs, and every run without an offset, stand on the path's start with it as
// the reference point (d = 0; the simple FBC run 'd' with straight steering),
// a steered wheel of a feedback run within a steering limit that is set.
// With an offset, V stands scenario.d0 along the path's left normal at the
// start and heads th0 + psi0, the steering angle as without one, and ref is
// the root of the line offset found searching forward from u = 0 (d about d0).
// The path queries remember their values in mt. The offset must have passed
// offsetverdict on this path.
void runstart(MemoTables& mt, int I, int AGV, int m, VehicleState& yy, ReferencePoint& ref);
