// Trajectory runs: the seven runs of one mechanism on the chosen path (the five
// of the program's own schemes, then the two classic trackers). A run is
// computed into a RunData of its own, then committed to the store in run order.
#pragma once

#include "control/kinematics.h"
#include "sim/rkg.h"
#include "sim/store.h"

// How a run ended.
enum RunOutcome {
  runEnded,      // at the end of the path (or before its start): count, endTime, endDist hold
  runOverflow,   // it needed a sample index of MAX or more
  runNotNumber,  // its state or reference point stopped being a finite number
};

// Room for the message of a failed run (UTF-8; the longest is about 100 bytes).
constexpr int runMessageMax = 256;

// Everything one run (one mechanism, one run mode) writes while it is
// computed. Two runs share nothing that either writes; what they read (the
// path record and parameters, the gains) stays with its owners.
struct alignas(64) RunData {
  // rkg, with the calderiv, caldd and path queries it makes
  StepData step;
  // calrun
  TrajectorySample traj[MAX];  // samples 0..saved, as savetraj would record them
  DeviationSample dev[MAX];    // their deviations (run modes 2..6 only)
  double frontOffset[MAX];     // the Stanley run's e_F at those samples [m] (run mode 6 only)
  int saved;                   // index of the last sample written
  RunOutcome outcome;
  int count;                    // index of the last valid sample (runEnded only)
  double endTime;               // time of that sample [s] (runEnded only)
  double endDist;               // final distance from the path's end point [m] (runEnded only)
  double limitTime;             // time the steering angle stood at its limit, summed over steps [s]
  char message[runMessageMax];  // what the commit prints for a failed run, "" otherwise
};

// The data of all runs, [a][m]: each entry is written by the one run it
// belongs to (calrun), and read by the commit once that run is done.
extern RunData runData[NAGV][NRUN];

// How each run of the latest computation ended, [a][m] (owner: the commit of
// the run). A classic tracker that failed keeps its samples up to the failure
// in the store, its count the last one recorded; it prints nothing, and
// caltraj's and calall's results do not depend on it.
extern RunOutcome runOutcome[NAGV][NRUN];

// Test hook: every run starts this far to the left of the path's start, on its
// normal, with the start's reference point and d = the offset [m]. Owner: the
// tests; 0 in the programs.
extern double startSideOffset;

// caltraj's and calall's result when a run's state stopped being a finite
// number; like an overflow it is MAX or more, but the path is not too long.
constexpr int resultNotFinite = MAX + 1;

// computes run m (0..6) of mechanism index a on path I into rd only (no store, no console).
void calrun(int I, int a, int m, RunData& rd);
// computes runs 0..4 of mechanism index a on path I into the store, then (when
// they all ended) runs 5, 6 silently; returns count of run 4, MAX (3000) after
// printing why a run 0..4 could not be stored, or resultNotFinite after
// printing that such a run stopped being a number.
int caltraj(int a, int I);
// writes runs 0..6 of mechanism a, computed into runData[a] by calrun, into the
// store exactly as caltraj would, with the same messages and result.
int caltrajstore(int a, int I);
// the shortened final step of run m onto uf; returns its length h_f [s] (may be <= 0).
double rkglast(StepData& sd, int I, int a, int m, double h, double t, double uOld, double uNew,
               double uf, VehicleState yy[NRUN], VehicleState yyn[NRUN],
               ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]);
