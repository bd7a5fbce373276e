// The error signals of the feedback laws, one set per run mode.
#pragma once

#include "base/model.h"  // NRUN

// What pure pursuit's goal search keeps from one search to the next, where the
// goal is Ld of arc ahead of R: an arc it has measured, so that the next
// search integrates only what R and the goal moved since.
struct ArcMemo {
  bool held;    // the three below hold
  double uR;    // R's parameter at that search
  double uAt;   // a parameter at or ahead of it, near the goal
  double arc;   // the arc from uR to uAt [m]
};

// Error signals of every run mode, kept and integrated by rkg.
struct FeedbackErrors {
  double d[NRUN];       // lateral deviation of the latest reference point [m]
  double intd[NRUN];    // its time integral [m s]
  double eth[NRUN];     // heading error theta - theta_ref in [-pi, pi] [rad]
  double inteth[NRUN];  // its time integral [rad s]
  // The Stanley run's front point F (Lw ahead of the reference axle), measured
  // against the path as d is for the vehicle point, after every stage:
  double eF[NRUN];      // F's signed offset, + when the path is right of F [m]
  double thF[NRUN];     // the path's tangent angle at F's root [rad]
  double uF[NRUN];      // F's root after the previous step: where the next step's searches start
  // The pure pursuit run's goal search (trackers.h), from stage to stage: a
  // remembered fact about the path (the arc between two parameters), right
  // whichever copy of the errors a sensor's view holds, so a law that reads
  // the errors may update it.
  mutable ArcMemo goalArc[NRUN];
};

struct OwnHold;  // control/ownlaw.h

// What a feedback law reads of its run as the sensor gives it: the vehicle's
// pose (x, y and the heading; the steering angle is the law's own and never
// read from here), the reference point (d, its angles, curvature and
// parameter) and the error signals. A perfect sensor's view is the stage's
// own state, reference point and errors. The own law's run also hands its
// hold (a law with a period: the angle it holds between calls).
struct SensorView {
  const VehicleState* st;
  const ReferencePoint* ref;
  const FeedbackErrors* err;
  OwnHold* hold;  // the own law's run: its hold; null for every other run
};
