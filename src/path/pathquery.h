// Two queries the tracking computations put to the path. The forms without
// mt use the main thread's remembered-value tables (trigmemo.h).
#pragma once

#include "path/trigmemo.h"

// writes pathpoint(u) into pose; returns b*x - a*y + c (zero on the given line).
double lineoffset(MemoTables& mt, int I, double a, double b, double c, double u, double pose[3]);
double lineoffset(int I, double a, double b, double c, double u, double pose[3]);
// d(kappa)/ds [1/m^2] of path I at u, by central difference over 1e-4 in u.
double curvslope(MemoTables& mt, double u, int I);
double curvslope(double u, int I);
