// Scenario settings beyond a perfect start: the initial offset of the feedback
// runs and the steering limits of the steered mechanisms. With none set every
// run is the one computed without them, double for double: the limits then are
// today's constants themselves (phiLimit, the 1FDW1FS's sinDesMax, dPhiMax,
// dPhiFF, qSwitch), not values converted from degrees.
//
// Owner of `scenario`: the program's start-up (the exporter's --offset,
// --steer-max, --steer-rate-max) and the window's 'o' key, between
// computations. The runs only read it, so they go in parallel; every law and
// the start of every feedback run read it through the routines below.
#pragma once

#include "control/gains.h"  // phiLimit, dPhiMax, dPhiFF, qSwitch
#include "path/startoffset.h"  // the offsets a run may start with

// Steering limits a user may set: the angle [deg] inside the default phiLimit,
// the rate [deg/s] above 0.
constexpr double steerMaxLow = 0.5, steerMaxHigh = 89.9;
constexpr double steerRateLow = 1.0, steerRateHigh = 10000.0;

struct Scenario {
  // initial offset of every feedback run (not of the CP runs)
  bool offsetSet;  // false: every feedback run starts on the path's start pose
  double d0;       // [m] of V along the path's left normal at the start (d = +d0 to the left)
  double psi0Deg;  // heading offset [deg], counter-clockwise positive, as typed
  double psi0;     // the same [rad]
  // steering limits of the steered mechanisms (not of the 2DW1C's caster)
  bool steerMaxSet;   // false: phiMax is phiLimit and the 1FDW1FS's desired angle asin(sinDesMax)
  double phiMax;      // steering angle limit [rad]
  bool steerRateSet;  // false: rateMax is dPhiMax
  double rateMax;     // steering rate limit [rad/s]
};

// no offset, today's limits
constexpr Scenario scenarioDefaults{false, 0.0, 0.0, 0.0, false, phiLimit, false, dPhiMax};

extern Scenario scenario;

// sets the offset d0 [m], psi0 [deg]; 0 0 clears it. No range check (offsetverdict does it).
void setoffset(double d0, double psi0Deg);
// sets the steering angle limit [deg] and the steering rate limit [deg/s].
void setsteermax(double deg);
void setsteerrate(double degPerS);
// 1 if phiMaxDeg [deg] (resp. a rate [deg/s]) is a limit a user may set.
int steermaxvalid(double deg);
int steerratevalid(double degPerS);
// true when a limit other than the defaults is set (the reports print it then).
inline bool limitsset() { return scenario.steerMaxSet || scenario.steerRateSet; }

// the limit of the commanded steering rate [rad/s] (dPhiMax by default).
inline double steerratelimit() { return scenario.rateMax; }
// the feed-forward steering-rate budget: min(dPhiFF, rate limit) [rad/s].
inline double feedforwardbudget() { return dPhiFF < scenario.rateMax ? dPhiFF : scenario.rateMax; }
// scheme 'D''s switching threshold on q: min(qSwitch, rate limit) [rad/m].
inline double switchthreshold() { return qSwitch < scenario.rateMax ? qSwitch : scenario.rateMax; }
// the angle [rad] to which a stage of run mode m of mechanism AGV clamps phi:
// the steering limit in the feedback runs of a steered mechanism, phiLimit for
// the caster and the CP runs (which stand on the path).
double anglelimit(int AGV, int m);
