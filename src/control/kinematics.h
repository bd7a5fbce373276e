// The derivative function calderiv: the right-hand side the integrator
// solves, with the three kinematic models, the two CP reference runs and the
// feedback laws (the state and reference point themselves are in base/model.h).
#pragma once

#include "base/model.h"
#include "control/feedback.h"
#include "control/gains.h"  // LoopTuning
#include "path/trigmemo.h"

// writes entries 0..4 of derivs[m] (ds, dtheta, dx, dy, dphi per second) for
// mechanism AGV in run mode m (0..6; entry m of each array is the run's); for m = 0, 1 also copies states[m] into refs[m] (d = 0).
// The path queries remember their values in mt (the run's own tables); the
// gains and the trackers' tuning are tune's; t [s] is read by the own law only.
// The pure pursuit run keeps what its goal search carries to the next stage in
// the view's errors, goalArc[m].
void calderiv(MemoTables& mt, const LoopTuning& tune, double t, double h, int I, int AGV, int m,
              VehicleState states[NRUN], double derivs[NRUN][7], ReferencePoint refs[NRUN],
              const FeedbackErrors& errors);
// the same with the feedback laws reading view (the sensor's view of run m)
// instead of states[m], refs[m] and errors; the motion itself follows
// states[m]. The CP runs read no view.
void calderiv(MemoTables& mt, const LoopTuning& tune, double t, double h, int I, int AGV, int m,
              VehicleState states[NRUN], double derivs[NRUN][7], ReferencePoint refs[NRUN],
              const SensorView& view);
// the same on the main thread's tables (mainMemo) with loopTuning.
void calderiv(double t, double h, int I, int AGV, int m, VehicleState states[NRUN],
              double derivs[NRUN][7], ReferencePoint refs[NRUN], const FeedbackErrors& errors);
// sets phi [rad], the steering or caster angle a stage of run mode m of mechanism AGV
// ends with, from that stage's derivative der and the curvature kappaRef [1/m] of its
// new reference point: an angle the mechanism integrates stays as it is; one that
// follows the motion (a caster) is set from it, through the memo tables mt.
void stageangle(MemoTables& mt, int AGV, int m, const double der[7], double kappaRef, double& phi);
