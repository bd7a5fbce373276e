// Path deviation measurement: where the vehicle's lateral line crosses the path.
#pragma once

#include "base/model.h"  // MAX, NSUB
#include "control/kinematics.h"

// Where one stage's reference-point search started (the pose and the
// parameter it searched from) and the root it found: +infinity when it ran
// past the path's end.
struct RootStage {
  double x, y, th, u0;  // [m], [m], [rad], the parameter
  double ustar;         // the root
};

// Most stages a run takes: MAX samples of NSUB steps, and the final step,
// four stages each.
constexpr int rootLogStages = 4 * (MAX * NSUB + 1);

// The searches of one run's stages, in order. The search is a function of the
// pose and the parameter it starts from alone (and of the path), so a later
// run on the same path whose stage starts from the very same doubles finds
// the very same root: it takes it from here and only builds the reference
// point there, with its own earlier points.
struct RootLog {
  bool valid;  // written by a run of the path of the current batch
  int count;   // stages written
  RootStage at[rootLogStages];
};

// The logs a run's caldd calls write and read: none, or either, or both.
struct RootTrail {
  RootLog* record;        // written stage by stage (count counts them)
  const RootLog* replay;  // read stage by stage when valid
  int stage;              // the stage of the run the next call measures
};

// writes the reference point of a vehicle at (x, y) heading th into out, searching
// from u0; letter 'N' estimates the curvature from older/newer; returns d [m]. The
// path queries remember their values in mt (the run's own tables).
double caldd(MemoTables& mt, int I, double x, double y, double th, double u0,
             const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
             char letter);
// the same, stage trail.stage of a run (then the next): the root taken from
// trail.replay where that stage's search started from the same pose and
// parameter, written to trail.record. The same doubles as without the trail.
double caldd(MemoTables& mt, int I, double x, double y, double th, double u0,
             const ReferencePoint& older, const ReferencePoint& newer, ReferencePoint& out,
             char letter, RootTrail& trail);
// the same on the main thread's tables (mainMemo).
double caldd(int I, double x, double y, double th, double u0, const ReferencePoint& older,
             const ReferencePoint& newer, ReferencePoint& out, char letter);
// measures the front point F, Lw ahead of (x, y) on the heading th, as caldd
// measures the vehicle: the root of the offset on F's lateral line, searched
// from u0. Writes its signed offset eF [m] (+ when the path is right of F), the
// path's tangent angle thF [rad] and the root uF there. From the end
// parameter uf on the path goes on as its end tangent (for every family, a
// closed one too): eF is the offset from that line along F's lateral line (F's
// distance from the end point where the two run within 5.7 degrees of
// parallel), thF its angle, uF = uf; at every stage, a run's first included.
void calfront(MemoTables& mt, int I, double x, double y, double th, double u0, double& eF,
              double& thF, double& uF);
