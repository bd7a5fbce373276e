// The steering law of the user's own: run mode 7 (modeOwn) of each mechanism
// follows the desired steering angle phi_des that a function given by the
// caller returns from an observation of the vehicle and the path, exactly as
// the classic trackers follow theirs: driven at V2, the steered wheels turned
// towards phi_des within one step at no more than the rate limit, the caster
// mechanism turning at the yaw rate V2 tan(phi_des) / Lw, phi_des within the
// trackers' limit (trackerphimax), the same start, end and lost-path rules.
//
// Calls: the function is called once per integrator stage (four times per
// 5 ms step), as the trackers' laws are, on the thread that computes the run;
// or, with a period of k steps, once at the first stage of every k-th step of
// the run (steps 0, k, 2k, ... of the run's own count), its phi_des held
// through the period (a zero-order hold, as a digital controller's output
// stage holds its command). Before the run's first call the start hook, if
// there is one, sees the first observation.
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
  double period;               // the law's control period [s]; 0: called at every stage
  double delay;                // the sensor's delay [s]: what the law sees is this old
  double phiRateMax;           // the steering rate limit the steered wheels turn at [rad/s]
  double sR;                   // R's arc length from the path's start [m]
  int I;                       // path number, for the queries below
  MemoTables* memo;            // the run's remembered values, for the queries below
};

// Room for the message of a failed law: 1000 bytes of UTF-8 and its end, enough
// for an exception's text in a sentence or two of any language [bytes].
constexpr int ownWhyMax = 1001;

// The law: writes phiDes [rad] and returns 0, or returns a nonzero code after
// writing why it failed into why (ownWhyMax bytes of UTF-8, ended by a zero; "" allowed).
using OwnLawFunction = int (*)(const OwnObservation& obs, void* context, double& phiDes, char* why);

// The start hook: told of a run's start with its first observation; returns
// 0, or a nonzero code after writing why it failed (the run then ends as when
// the law fails).
using OwnStartFunction = int (*)(const OwnObservation& obs, void* context, char* why);

// Longest control period of a law, in integration steps (1 s of 5 ms steps):
// a slower controller could not hold any of the program's paths.
constexpr int ownPeriodStepsMax = 200;

struct OwnLaw {
  OwnLawFunction f;  // null: no own law; the own runs are not to be computed
  void* context;     // handed to every call
  OwnStartFunction start = nullptr;  // null: no start hook
  int periodSteps = 0;               // the law's period in steps, 1 .. ownPeriodStepsMax; 0: every stage
};

// What the zero-order hold of a law with a period keeps in its run.
struct OwnHold {
  int step;       // the run's steps taken before this one
  bool call;      // this stage starts a period: the law is called
  double phiDes;  // the angle held since the last call [rad]
};

extern OwnLaw ownLaw;

// What the own run on this thread met, written by its stages and read by calrun
// after every step (one run per thread at a time; calrun clears it at the start).
struct OwnFailure {
  bool failed;
  bool started;  // the start hook has seen this run
  char why[ownWhyMax + 64];
};
extern thread_local OwnFailure ownFailure;

// phi_des of the own law for obs, within obs.phiMax; on a failure records it in
// ownFailure and returns 0 (the run ends after its step). The run's first call
// calls the start hook first.
double ownphi(const OwnObservation& obs);
// the same through the run's hold: calls the law where hold.call (or at every
// stage with no period), else returns the angle held.
double ownphi(const OwnObservation& obs, OwnHold& hold);
// a law's period [s] in integration steps of h [s]: 1 .. ownPeriodStepsMax, or
// 0 when it is not a whole number of steps (to 1e-9 of one) in that range.
int ownperiodsteps(double period, double h);
// the law's period [s] of a period in steps of h [s] (0: every stage).
inline double ownperiod(int periodSteps, double h) { return periodSteps * h; }

// The path's queries at parameter u for a law: point and tangent angle
// (pose[3] = x, y, theta), curvature [1/m], arc length from u = 0 [m].
void ownpathpoint(const OwnObservation& obs, double u, double pose[3]);
double ownpathcurv(const OwnObservation& obs, double u);
double ownarclength(const OwnObservation& obs, double u);
// the path parameter at arc length s [m] from the path's start, found from R
// (obs.uR at obs.sR) by Newton's steps on the arc; 0 for s <= 0, the path's
// end parameter uf for s at or beyond its length.
double ownuat(const OwnObservation& obs, double s);

// Built-in laws for the tests of the hook and for comparison: the classic
// trackers' own phi_des from the observation (context unused).
int ownstanley(const OwnObservation& obs, void* context, double& phiDes, char* why);
int ownpursuit(const OwnObservation& obs, void* context, double& phiDes, char* why);
