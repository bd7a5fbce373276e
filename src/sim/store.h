// Result store of all runs (the fifteen of the program's own schemes, the
// six of the classic trackers and the three of an own law) and the display set of the shown scheme.
// Owners: savetraj and caltraj's commit of a run (store samples, counts, end
// times, end distances), setdisp (display set).
#pragma once

#include "base/model.h"  // dt, NSUB, MAX
#include "control/kinematics.h"

struct TrajectorySample {
  double v[7];  // recorded VehicleState: s, theta, x, y, phi, kappa, u
};

struct DeviationSample {
  double v[8];  // state minus reference point (0..6, plain differences), 7 = d itself
};

struct ResultStore {
  // savetraj
  TrajectorySample traj[NRUN][NAGV][MAX];  // [m][a][k], every run mode
  DeviationSample dev[NRUN - 2][NAGV][MAX]; // [m - 2][a][k], feedback runs 2..7 only
  double frontOffset[NAGV][MAX];           // [a][k]: the Stanley run's e_F [m]
  // the points the classic trackers steered by at each sample, as their runs recorded them [m]
  double goalPoint[NAGV][MAX][2];   // [a][k]: pure pursuit's goal point G (x, y)
  double frontPoint[NAGV][MAX][4];  // [a][k]: Stanley's front point F (x, y), then its foot on the path
  // caltraj
  int count[NAGV][NRUN];       // index of the last valid sample
  double endTime[NAGV][NRUN];  // time of the last sample [s]
  double endDist[NAGV][NRUN];  // final distance from the path's end point [m]
  double limitTime[NAGV][NRUN];  // time the steering angle stood at its limit [s]
  int metricsLast[NAGV][NRUN];   // index of the last sample before the reference point's first
                                 // jump (count when it never jumped, at least 0): the metrics
                                 // end there
};

struct DisplaySet {
  // setdisp
  TrajectorySample ref[NAGV][MAX];  // reference run of the shown scheme
  TrajectorySample fb[NAGV][MAX];   // feedback run of the shown scheme
  DeviationSample fbDev[NAGV][MAX]; // that run's deviations
  int refCount[NAGV];               // last index of the reference trajectory
  int dispCount[NAGV];              // last index of the longer of the two
  double dispTime[NAGV];            // end time belonging to dispCount [s]
};

extern ResultStore store;
extern DisplaySet disp;

// reference run mode of a feedback mode: 'd' (3) and the classic trackers (5,
// 6), which drive at V2, are measured against run 1, the others against run 0.
inline int refmode(int mode) {
  switch (runmodeof(mode)) {
    case modeUnknown:
    case modePursuit:
    case modeStanley:
    case modeOwn: return modeCPV2;
    case modeCPV1:
    case modeCPV2:
    case modeKnown:
    case modeEstimated: return modeCPV1;
  }
  return modeCPV1;
}

// writes the sample of state into ts and, for run modes m = 2..6, its deviation
// from refpt into ds (which may be null for m = 0, 1).
void recordsample(int m, const VehicleState& state, const ReferencePoint& refpt,
                  TrajectorySample& ts, DeviationSample* ds);
// records sample k of run m of mechanism a (and its deviation for m = 2..6); k in 0..MAX-1.
void savetraj(int a, int k, int m, const VehicleState& state, const ReferencePoint& refpt);
// rebuilds the whole display set for feedback mode 2..6, all three mechanisms.
void setdisp(int mode);
