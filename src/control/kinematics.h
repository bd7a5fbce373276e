// Vehicle state, reference point and feedback errors, and the derivative
// function calderiv: the right-hand side the integrator solves, with the three
// kinematic models, the two CP reference runs and the feedback laws.
#pragma once

#include "path/trigmemo.h"

// Entry indices of VehicleState (0..6) and ReferencePoint (0..7).
enum StateEntry {
  iS = 0,      // distance travelled / arc length [m]
  iTH = 1,     // heading / tangent angle [rad], never wrapped
  iX = 2,      // x of the reference point [m]
  iY = 3,      // y [m]
  iPHI = 4,    // steering or caster angle, positive left [rad]
  iKAPPA = 5,  // curvature at the reference point [1/m]
  iU = 6,      // path parameter of the reference point
  iD = 7,      // ReferencePoint only: signed lateral deviation [m], + when path is right
};

constexpr int NMODE = 5;  // run modes 0..4 per mechanism
constexpr int NAGV = 3;   // mechanisms 1 = 2DW1C, 2 = 1FDW1FS, 3 = 1RDW1FS

struct VehicleState {
  double v[7];  // s, theta, x, y, phi, kappa, u
};

struct ReferencePoint {
  double v[8];  // s, theta, x, y, phi = atan(Lw kappa), kappa, u, d
};

// Error signals of every run mode, kept and integrated by rkg.
struct FeedbackErrors {
  double d[NMODE];      // lateral deviation of the latest reference point [m]
  double intd[NMODE];   // its time integral [m s]
  double eth[NMODE];    // heading error theta - theta_ref in [-pi, pi] [rad]
  double inteth[NMODE]; // its time integral [rad s]
};

// writes entries 0..4 of derivs[m] (ds, dtheta, dx, dy, dphi per second) for
// mechanism AGV in run mode m; for m = 0, 1 also copies states[m] into refs[m] (d = 0).
// The path queries remember their values in mt (the run's own tables); t is not read.
void calderiv(MemoTables& mt, double t, double h, int I, int AGV, int m,
              VehicleState states[NMODE], double derivs[NMODE][7], ReferencePoint refs[NMODE],
              const FeedbackErrors& errors);
// the same on the main thread's tables (mainMemo).
void calderiv(double t, double h, int I, int AGV, int m, VehicleState states[NMODE],
              double derivs[NMODE][7], ReferencePoint refs[NMODE], const FeedbackErrors& errors);
