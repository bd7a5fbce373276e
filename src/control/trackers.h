// The two classic path trackers beside the program's own schemes: pure
// pursuit (steer along the arc through a goal point Ld ahead) and Stanley
// (steer the front axle onto the path). Both know the path, drive at V2 and
// give a desired steering angle that each mechanism follows as scheme 'd'
// follows its own.
#pragma once

#include "base/model.h"
#include "control/feedback.h"  // ArcMemo
#include "path/trigmemo.h"

// Their tuning, lookAhead and stanleyGain, is set with the loop (control/gains.h).
// the largest |phi_des| a tracker may ask of mechanism AGV [rad]: asin 0.99
// (1.4293) for the 1FDW1FS, whose turn rate goes with sin phi, 1.57 otherwise,
// or a steering limit set lower (desiredlimit).
double trackerphimax(int AGV);
// the angle wrapped into (-pi, pi] [rad].
double wrapangle(double a);
// writes goal[2], pure pursuit's goal point for a vehicle at (x, y) whose
// reference point has parameter uR and lateral deviation d on path I: the
// path point ahead of uR at the distance Ld from (x, y), or where |d| >= Ld
// the point Ld of arc ahead of uR, or the path's end where the path ends first.
void pursuitgoal(MemoTables& mt, int I, double x, double y, double uR, double d, double Ld,
                 double goal[2]);
// the same, given R's arc sR from the path's start [m] (the reference point's
// s), which bounds the path left ahead: a look-ahead longer than all of it
// costs no search. memo (or nullptr) carries a measured arc from one search of
// a run to its next, where |d| >= Ld. The form above knows no sR and
// searches as far as the goal lies (or to the path's end).
void pursuitgoal(MemoTables& mt, int I, double x, double y, double uR, double sR, double d, double Ld,
                 double goal[2], ArcMemo* memo);
// pure pursuit's desired steering angle [rad] for mechanism AGV at (x, y)
// heading th, its goal point goal[2] and look-ahead Ld [m], within trackerphimax.
double pursuitphi(int AGV, double x, double y, double th, const double goal[2], double Ld);
// the same angle, to the last bits of the goal's bearing, from the heading's
// sine and cosine remembered in mt.
double pursuitphi(MemoTables& mt, int AGV, double x, double y, double th, const double goal[2], double Ld);
// Stanley's desired steering angle [rad] for mechanism AGV heading th, from the
// front point's offset eF [m] (signed as d), the path's tangent angle thF at its
// root and the gain k [1/s], within trackerphimax.
double stanleyphi(int AGV, double th, double eF, double thF, double k);
