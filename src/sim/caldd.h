// Path deviation measurement: where the vehicle's lateral line crosses the path.
#pragma once

#include "control/kinematics.h"

// writes the reference point of a vehicle at (x, y) heading th into out, searching
// from u0; letter 'N' estimates the curvature from older/newer; returns d [m]. The
// path queries remember their values in mt (the run's own tables).
double caldd(MemoTables& mt, int I, double x, double y, double th, double u0,
             const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
             char letter);
// the same on the main thread's tables (mainMemo).
double caldd(int I, double x, double y, double th, double u0, const ReferencePoint& older,
             const ReferencePoint& newer, ReferencePoint& out, char letter);
