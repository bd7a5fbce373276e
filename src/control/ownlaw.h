// The steering law of the user's own: run mode 7 (modeOwn) of each mechanism
// follows the desired steering angle phi_des that a function given by the
// caller returns from an observation of the vehicle and the path, exactly as
// the classic trackers follow theirs: driven at V2, the steered wheels turned
// towards phi_des within one step at no more than the rate limit, the caster
// mechanism turning at the yaw rate V2 tan(phi_des) / Lw, phi_des within the
// trackers' limit (trackerphimax), the same start, end and lost-path rules.
//
// Calls: the function is called once per integrator stage (four times per
// 5 ms step), as the trackers' laws are, on the thread that computes the run.
// A run whose function fails (a nonzero code, or a value that is not a finite
// number) ends there with the outcome runError and the function's message;
// its samples up to the failure stay, and the other runs go on.
//
// Owner of ownLaw: the caller of a computation (the simulation interface),
// set before the runs start; the runs only read it.
#pragma once

#include "base/model.h"
#include "path/trigmemo.h"

// What the law sees at one stage. Lengths [m], angles [rad], time [s].
struct OwnObservation {
  double t;                    // time since the run's start
  int AGV;                     // mechanism 1..3
  double x, y, theta, phi, s;  // the vehicle: reference point, heading, steering or caster
                               // angle, distance travelled
  double d;                    // lateral deviation at R, + when the path lies to the right
  double headingError;         // theta - theta_R, in [-pi, pi]
  double uR;                   // R's path parameter
  double xR, yR, thetaR;       // R's point and tangent angle
  double kappaR;               // the path's curvature at R [1/m]
  double V;                    // drive speed V2 [m/s]
  double Lw;                   // wheel base [m]
  double h;                    // integration step [s]
  double lookAhead;            // pure pursuit's look-ahead Ld of this fn [m]
  double stanleyGain;          // Stanley's gain k of this fn [1/s]
  double eF;                   // the front point's (Lw ahead) offset from the path [m], signed as d
  double thetaF;               // the path's tangent angle at the front point's root
  double phiMax;               // the largest |phi_des| followed (trackerphimax) [rad]
  int I;                       // path number, for the queries below
  MemoTables* memo;            // the run's remembered values, for the queries below
};

// Room for the message of a failed law [bytes].
constexpr int ownWhyMax = 200;

// The law: writes phiDes [rad] and returns 0, or returns a nonzero code after
// writing why it failed into why (ownWhyMax bytes, "" allowed).
using OwnLawFunction = int (*)(const OwnObservation& obs, void* context, double& phiDes, char* why);

struct OwnLaw {
  OwnLawFunction f;  // null: no own law; the own runs are not to be computed
  void* context;     // handed to every call
};

extern OwnLaw ownLaw;

// What the own run on this thread met, written by its stages and read by calrun
// after every step (one run per thread at a time; calrun clears it at the start).
struct OwnFailure {
  bool failed;
  char why[ownWhyMax + 64];
};
extern thread_local OwnFailure ownFailure;

// phi_des of the own law for obs, within obs.phiMax; on a failure records it in
// ownFailure and returns 0 (the run ends after its step).
double ownphi(const OwnObservation& obs);

// The path's queries at parameter u for a law: point and tangent angle
// (pose[3] = x, y, theta), curvature [1/m], arc length from u = 0 [m].
void ownpathpoint(const OwnObservation& obs, double u, double pose[3]);
double ownpathcurv(const OwnObservation& obs, double u);
double ownarclength(const OwnObservation& obs, double u);

// Built-in laws for the tests of the hook and for comparison: the classic
// trackers' own phi_des from the observation (context unused).
int ownstanley(const OwnObservation& obs, void* context, double& phiDes, char* why);
int ownpursuit(const OwnObservation& obs, void* context, double& phiDes, char* why);
