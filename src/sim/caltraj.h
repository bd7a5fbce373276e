// Trajectory runs: the five runs of one mechanism on the chosen path.
#pragma once

#include "control/kinematics.h"
#include "sim/store.h"

// caltraj's and calall's result when a run's state stopped being a finite
// number; like an overflow it is MAX or more, but the path is not too long.
constexpr int resultNotFinite = MAX + 1;

// computes runs 0..4 of mechanism index a (AGV - 1) on path I into the store;
// returns count of run 4, MAX (3000) after printing why a run could not be
// stored, or resultNotFinite after printing that a run stopped being a number.
int caltraj(int a, int I);
// the shortened final step of run m onto uf; returns its length h_f [s] (may be <= 0).
double rkglast(int I, int a, int m, double h, double t, double uOld, double uNew, double uf,
               VehicleState yy[NMODE], VehicleState yyn[NMODE], ReferencePoint ref[NMODE],
               ReferencePoint refn[NMODE]);
