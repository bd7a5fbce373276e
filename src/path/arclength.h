// Arc length along the path, integrated afresh by composite Simpson on a
// nearly uniform 0.002 grid in the path parameter.
#pragma once

#include "path/curves.h"  // pathspeed, the integrand
#include "path/trigmemo.h"

// splits a signed interval delta into n steps h close to h0 > 0 (n = 0 if |delta| < 1e-4).
void divstep(double delta, double h0, double& h, int& n);
// signed arc length [m] of path I from u0 to u1 (negative when u1 < u0); the
// form without mt uses the main thread's tables.
double arclength(MemoTables& mt, double u0, double u1, int I);
double arclength(double u0, double u1, int I);
// the same on the copy c of a path (curves.h).
double arclength(const PathCopy& c, MemoTables& mt, double u0, double u1);
