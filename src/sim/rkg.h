// Runge-Kutta-Gill integrator: one step of one run, with the reference-point
// measurement, the error signals and their integrals after every stage.
#pragma once

#include "control/kinematics.h"
#include "control/gains.h"  // phiLimit
#include "control/ownlaw.h"  // OwnHold
#include "sim/caldd.h"         // RootTrail

// Gill coefficients, rounded exactly as the method has always been run here.
constexpr double gillC[4] = {0.5, 0.292893219, 1.70710678, 0.16666667};
// The reference search starts this far behind the previous stage's parameter.
constexpr double searchBack = 0.05;

// What a late sensor read at the start of one step: the pose, the reference
// point and run m's error signals, as the laws will see them k steps later.
struct SensorReading {
  VehicleState st;
  ReferencePoint ref;
  double d, intd, eth, inteth, eF, thF;  // FeedbackErrors' entries of the run (noise included)
};

// What the integration steps of one run write and keep from step to step: one
// per run, so that runs computed at the same time share nothing they write.
// Rows are indexed by run mode; a step of run mode m works on row m.
struct StepData {
  // calderiv, caldd and the path queries they make
  MemoTables memo;  // remembered sin, cos, atan and x^1.5
  // rkg
  VehicleState stageS[3][NRUN];    // states after stages 1, 2, 3
  ReferencePoint stageR[3][NRUN];  // their reference points; R3 of row m is the older
                                    // reference point of stage 1 of run m's next step
  FeedbackErrors fbErrors;         // d [m], its integral [m s], e_theta [rad], its integral
                                   // [rad s]; the Stanley run's front point
  // calderiv
  double deriv[NRUN][7];    // ds/dt, dtheta/dt, dx/dt, dy/dt [m/s, rad/s], dphi/dt [rad/s]
  const LoopTuning* tune;   // the gains, trackers' tuning and sensor the run follows (read only)
  // the sensor of a feedback run that is late or noisy (tune->sensor)
  SensorReading readings[delayStepsMax + 1];  // the reading of step j at j % (delayStepsMax + 1)
  int sensorStep;                             // steps the run has taken
  double noiseIntD, noiseIntEth;              // time integrals of the noise read so far [m s], [rad s]
  // the own law's zero-order hold, when it has a period (ownLaw.periodSteps)
  OwnHold ownHold;
  // the logs of the reference-point searches the run writes and reads (none unless its caller sets them)
  RootTrail roots;
};

// step data as a run starts it: the remembered-value tables filled, the run
// following loopTuning, the rest 0.
constexpr StepData stepfresh() {
  StepData sd{};
  sd.memo = memofilled();
  sd.tune = &loopTuning;
  return sd;
}

// The step data of rkg called without step data of its own: single steps on
// the main thread (owner: whoever calls that form; never a worker of the batch).
extern StepData loneStep;
// The feedback errors of loneStep.
extern FeedbackErrors& fbErrors;

// one Gill stage j (1..4) of one quantity: writes the carry into qout, returns the new value.
double rkgstage(int j, double h, double c, double y, double f, double q, double& qout);
// advances run m (0..6) of mechanism AGV by h from yy/ref into yyn/refn, keeping
// what it carries to the next step in sd; n = 0 starts a run (and clears sd's
// errors of every run mode). A feedback run whose tune->sensor is late or
// noisy gives its laws the sensor's view: with a delay of k steps the reading
// taken at the start of step n - k (of the start before step k), with noise a
// draw per step added to d (and e_F) and to the heading, held through the
// step's stages; the vehicle moves on its true state and refn keeps the true
// d. The CP runs read no sensor. The Stanley run also measures its front point
// (calfront) after every stage, from its root after the previous step, and at
// n = 0 from the start's reference parameter. The own law's run with a period
// of k steps calls its law at the first stage of every k-th step it takes,
// counted from n = 0 in sd.ownHold (the final step, which rkg is called for
// with n = 1, counts on), and holds its phi_des in between.
void rkg(StepData& sd, int n, double t, double h, int I, int AGV, int m, VehicleState yy[NRUN],
         VehicleState yyn[NRUN], ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]);
// the same with loneStep.
void rkg(int n, double t, double h, int I, int AGV, int m, VehicleState yy[NRUN],
         VehicleState yyn[NRUN], ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]);
