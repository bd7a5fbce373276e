// Curve families of the path: position, derivatives, tangent angle and curvature.
//
// Four Cartesian curves y = f(x) (I = 1..4, parameter u = x), the spline
// through the points of a file (I = 5, u = x - x1, offered only with a file
// loaded: path/pathpoints.h) and six polar curves r = f(beta) about the
// origin (I = 11..16, parameter u = beta).
// The queries read the constants of pathParams (pathparams.h) and write only
// their output arrays; any I <= 10 is treated as Cartesian, 10 < I <= 20 as polar.
// A family is written in curves.cpp only: its shape (the function with its
// first two derivatives), the sines and cosines that shape reads, and its ends.
#pragma once

#include "base/model.h"  // PI, TWO_PI, HALF_PI, DEG_PER_RAD
#include "path/pathparams.h"
#include "path/pathpoints.h"
#include "path/trigmemo.h"

// Each query has two forms: one with the remembered-value tables mt of the
// computation that asks (a run's own), one on the main thread's tables
// (mainMemo, trigmemo.h). Both return the same doubles.

// writes pose = (x, y, theta) of path I at u; returns y (Cartesian) or r (polar).
double pathpoint(MemoTables& mt, double u, int I, double pose[3]);
double pathpoint(double u, int I, double pose[3]);
// writes xy = (x, y) of path I at u: the first two entries of pathpoint's pose.
void pathxy(MemoTables& mt, double u, int I, double xy[2]);
void pathxy(double u, int I, double xy[2]);
// the same, keeping in mt also the sines and cosines pathspeed reads at u:
// for a search point whose speed is asked for next (one pair call where the
// position and the speed read the sine and the cosine of one argument).
void pathxyahead(MemoTables& mt, double u, int I, double xy[2]);
// the same, the sines and cosines looked up in mt first: for a point that may
// have been asked for before (pathxy takes every point as new).
void pathxyseen(MemoTables& mt, double u, int I, double xy[2]);
// writes d1 = (dx/du, dy/du, theta); returns dy/dx (Cartesian) or dr/dbeta (polar).
double pathderiv1(MemoTables& mt, double u, int I, double d1[3]);
double pathderiv1(double u, int I, double d1[3]);
// writes d2 = (d2x/du2, d2y/du2); returns d2y/dx2 (Cartesian) or d2r/dbeta2 (polar).
double pathderiv2(MemoTables& mt, double u, int I, double d2[2]);
double pathderiv2(double u, int I, double d2[2]);
// signed curvature [1/m] of path I at u, positive when the path turns left.
double pathcurv(MemoTables& mt, double u, int I);
double pathcurv(double u, int I);
// Which odd multiples of pi oddmultiples counts: those t has reached (t >= edge)
// or those it has passed (t > edge).
enum OddMultipleCount { oddReached, oddPassed };
// number of i in 1..N whose (2i - 1) pi t has reached or passed (rule); 0 when t
// is not a number. The condition holds for a leading run of i only, so the count
// comes from an estimate corrected by the very same comparisons (a loop over
// every i would cost N steps on a rose of N petals).
int oddmultiples(double t, int N, OddMultipleCount rule);
// |dP/du| of path I at u [m per unit parameter], the integrand of the arc length.
double pathspeed(MemoTables& mt, double u, int I);
double pathspeed(double u, int I);

// A path as the queries read it: its number and constants, and the points of
// the points family with their spline. A copy answers the queries of a path
// after another has been set up (a result kept by the caller), on any thread.
struct PathCopy {
  int I;
  PathParameters params;
  PathPoints points;
};
// copies the path set up now (pathParams, pathPoints) into c.
void copypath(PathCopy& c);
// pathpoint, pathcurv and pathspeed of the copy c at u, with the tables mt:
// the very doubles the path gave when it was set up.
double pathpoint(const PathCopy& c, MemoTables& mt, double u, double pose[3]);
double pathcurv(const PathCopy& c, MemoTables& mt, double u);
double pathspeed(const PathCopy& c, MemoTables& mt, double u);

// Where a family's path starts and ends, and its end parameter.
struct PathEnds {
  double x0, y0, th0;  // start pose at u = 0 [m, m, rad]
  double xe, ye, the;  // end pose at u = uf
  double uf;           // end parameter (x [m] or beta [rad])
};
// derives family I's constants from the typed ones (k1, N14, ...) into pathParams
// and writes its ends into e; an I that is no family leaves both unchanged.
void familyends(int I, PathEnds& e);
