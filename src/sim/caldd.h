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
// measures the front point F, Lw ahead of (x, y) on the heading th, as caldd
// measures the vehicle: the root of the offset on F's lateral line, searched
// from u0. Writes its signed offset eF [m] (+ when the path is right of F), the
// path's tangent angle thF [rad] and the root uF there. From the end
// parameter uf on the path goes on as its end tangent (for every family, a
// closed one too): eF is the offset from that line and thF its angle, uF = uf.
void calfront(MemoTables& mt, int I, double x, double y, double th, double u0, double& eF,
              double& thF, double& uF);
