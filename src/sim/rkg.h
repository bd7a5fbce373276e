// Runge-Kutta-Gill integrator: one step of one run, with the reference-point
// measurement, the error signals and their integrals after every stage.
#pragma once

#include "control/kinematics.h"

// Gill coefficients, rounded exactly as the method has always been run here.
constexpr double gillC[4] = {0.5, 0.292893219, 1.70710678, 0.16666667};
// Steering or caster angle limit [rad], a little inside pi/2 so tan stays finite.
constexpr double phiLimit = 1.57;
// The reference search starts this far behind the previous stage's parameter.
constexpr double searchBack = 0.05;

// Feedback error signals of every run mode (owner: rkg; read by calderiv).
extern FeedbackErrors fbErrors;

// one Gill stage j (1..4) of one quantity: writes the carry into qout, returns the new value.
double rkgstage(int j, double h, double c, double y, double f, double q, double& qout);
// advances run m of mechanism AGV by h from yy/ref into yyn/refn; n = 0 starts a run.
void rkg(int n, double t, double h, int I, int AGV, int m, VehicleState yy[NMODE],
         VehicleState yyn[NMODE], ReferencePoint ref[NMODE], ReferencePoint refn[NMODE]);
