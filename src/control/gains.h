// Mechanism constants and the feedback gains derived from the loop's natural
// frequency. Owner of the gains: calgain.
#pragma once

#include "base/model.h"  // Lw, V1, V2
#include "control/sensor.h"

// Mechanism constants (fixed; nothing changes them at run time).
constexpr double dPhiMax = 3.0;  // limit of the commanded steering rate in feedback runs [rad/s]
constexpr double dPhiFF = 2.0;   // steering-rate budget of the motion along the path [rad/s]
constexpr double qSwitch = 2.0;  // scheme 'D' switches to the rate budget above this q [rad/m]
// Steering or caster angle limit [rad], a little inside pi/2 so tan stays finite.
constexpr double phiLimit = 1.57;
constexpr double Vmax = 2.0;     // maximum drive speed, printed only [m/s]
constexpr double Ra = 1.0;       // minimum turning radius, printed only [m]

// Damping ratio the dialogue sets with every fn: critical damping.
constexpr double designZeta = 1.0;

// Loop parameters, set by the dialogue at every entry of fn.
extern double omegaN;  // natural angular frequency 2 pi fn [rad/s]
extern double zeta;    // damping ratio (1.0)

// The three gains of one mechanism.
struct MechanismGains {
  double Kd;   // deviation gain [1/m^2 or 1/(m s)]
  double Kth;  // heading gain [1/s or 1/m]
  double K3;   // 2DW1C: integral gain KI of the PI law [1/s]; steered: steering-angle gain Kfi [1/s]
};

// What a run reads of its loop: the gains of every mechanism, the classic
// trackers' tuning and the sensor the laws read through. A run is given the
// set it follows, so that runs of several values (of fn, of the delay, ...)
// can be computed at the same time, each from a copy of its own.
struct LoopTuning {
  MechanismGains gains[NAGV];  // one set per mechanism index a = AGV - 1
  double lookAhead;            // pure pursuit's look-ahead distance Ld [m]
  double stanleyGain;          // Stanley's cross-track gain k [1/s]
  SensorModel sensor;          // the feedback laws' sensor (calgain leaves it as it is)
};

// The tuning of the loop as set last (owner: calgain and settrackers, and the
// exporter's overrides after them; of its sensor: the programs' start-up,
// --delay, --noise, --seed, and the window's 'o' key); the names below are its entries.
extern LoopTuning loopTuning;

// Gains, one set per mechanism index a = AGV - 1 (written by calgain).
extern MechanismGains (&gains)[NAGV];
// The names the reports print, each one entry of gains.
extern double& Kd1;  // 2DW1C: deviation, heading, integral gain of the PI law
extern double& Kth1;
extern double& KI1;
extern double& Kd2;  // 1FDW1FS: deviation, heading, steering-angle error
extern double& Kth2;
extern double& Kfi2;
extern double& Kd3;  // 1RDW1FS: the same formulas, its own values
extern double& Kth3;
extern double& Kfi3;

// Verdict on an fn [Hz] typed by the user.
enum FnVerdict {
  fnOk = 0,            // a number above 0 whose gains are all finite and positive
  fnNotFinite = 1,     // nan or infinite
  fnNotPositive = 2,   // 0 or below
  fnGainsOverflow = 3,   // with zeta = designZeta a gain overflows (fn of about 1e102 Hz or more)
  fnGainsUnderflow = 4,  // with zeta = designZeta a gain underflows to 0 (fn of about 1e-108 Hz or less)
};

// The classic trackers' tuning, set with the loop from omegaN and overridable
// afterwards (the exporter's options). Owner: settrackers (from calgain), and
// the exporter's overrides after it.
extern double& lookAhead;    // pure pursuit's look-ahead distance Ld [m]
extern double& stanleyGain;  // Stanley's cross-track gain k [1/s]

// tunes both trackers for the natural angular frequency W [rad/s]: Ld =
// sqrt 2 V2 / W (natural frequency W, damping 1/sqrt 2 on a straight line),
// k = W (time constant 1/W of the front point's offset).
void settrackers(double W);
// derives the three gains of every mechanism from omegaN, zeta, Lw and V1, and
// tunes the classic trackers for omegaN (settrackers).
void calgain();
// sets the loop for fn [Hz]: omegaN = 2 pi fn, zeta = designZeta, then calgain.
void setloop(double fn);
// verdict on fn [Hz], its gains derived with omegaN = 2 pi fn and zeta = designZeta.
FnVerdict fnverdict(double fn);
// 1 if fnverdict(fn) is fnOk, else 0.
int fnvalid(double fn);
// a short English reason for a verdict ("" for fnOk).
const char* fnverdicttext(FnVerdict v);
