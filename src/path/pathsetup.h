// Path data: one PathRecord per path number with everything fixed once a path
// is chosen (the families' constants are in pathparams.h).
// Owner: setpath / checklength (records).
#pragma once

#include "base/model.h"
#include "path/pathparams.h"

// Longest path accepted [m]: V1 * MAX * dt, the distance a run at the nominal
// speed covers in the sample capacity of the result store.
extern double smax;

// An end parameter above this is refused before integrating its length: more
// than a million Simpson panels, and divstep's panel count would overflow.
constexpr double ufLimit = 2000.0;

// Number of path-record slots: path numbers 0..16 index the table directly.
constexpr int NPATH = 17;

struct PathRecord {
  double x0, y0, th0;  // start pose at u = 0 [m, m, rad]
  double xe, ye, the;  // end pose at u = uf
  double sf;           // path length from 0 to uf [m]
  double uf;           // end parameter (x [m] or beta [rad])
  double Um;           // uf + 1: upper limit of the reference-point search
  VehicleState startState;  // a vehicle standing on the start of the path
  ReferencePoint endRef;    // entries 0..6: reference point at the end (d unused)
};

extern PathRecord pathRecord[NPATH];

// sets every family's start-up defaults, their derived constants and smax.
void pathdefaults();
// Whether setpath prints why a path's length is refused.
enum LengthMessages { lengthPrinted, lengthQuiet };

// Verdict on the length of a path (measurelength).
enum LengthVerdict {
  lengthOk,           // 0 < sf <= smax
  lengthUfTooLarge,   // |uf| above ufLimit (or not a number): not measured
  lengthNotPositive,  // sf is 0, negative or not finite
  lengthTooLong,      // sf above smax
};

// derives family I's constants and fills pathRecord[I], measuring its length
// with checklength (lengthPrinted) or measurelength (lengthQuiet).
void setpath(int I, LengthMessages messages = lengthPrinted);
// stores sf of path I (0 <= I < NPATH) and returns the verdict on it, printing nothing.
LengthVerdict measurelength(int I);
// stores sf of path I; returns 1 if accepted, 0 after printing why it is refused.
int checklength(int I);
