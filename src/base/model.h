// The model's shared vocabulary: the vehicle state and the reference point
// with their entries, the mechanisms (base/mechanisms.h) and the run modes, the
// angle constants, the mechanism's fixed lengths and speeds, the sampling of a
// run, and the console stream the computation's messages go to. Every layer
// above (path < control < sim < {console, view} < shell) may use it; it uses
// nothing but the mechanism table.
#pragma once

#include <cstdio>

#include "base/mechanisms.h"  // MechanismType, NAGV, mechanismof

// --- angles (the values the whole program uses, not M_PI) ---------------------
constexpr double PI = 3.14159265358979;
constexpr double TWO_PI = 2.0 * PI;
constexpr double HALF_PI = 1.5707963267948;
constexpr double DEG_PER_RAD = 57.2957795;  // for printed angles only

// --- the vehicle ---------------------------------------------------------------
// The vehicle's wheel base and its two drive speeds. Everything derived from
// them (the gains, the trackers' tuning, the CP runs' speeds, smax, the figure's
// size, the reports) reads the one set below.
struct Vehicle {
  double Lw;  // wheel base: reference axle to steered wheel or caster [m]
  double V1;  // nominal drive speed; the gains are designed for it [m/s]
  double V2;  // drive speed of runs 1 and 3 and of the classic trackers [m/s]
};

// The vehicle nothing is set for: 1 m, 1 m/s and 0.5 m/s.
constexpr Vehicle defaultVehicle{1.0, 1.0, 0.5};

// The values a user may set: the wheel base [m] and each speed [m/s], V2 <= V1.
constexpr double wheelbaseLow = 0.2, wheelbaseHigh = 5.0;
constexpr double speedLow = 0.05, speedHigh = 5.0;

// The vehicle of the program (owner: the program's start-up, --wheelbase and
// --speeds, before the first path is set up; the exporter's study of the
// wheel base or the speed between the batches of its values). The runs only
// read it. Lw, V1 and V2 are its entries under the names the formulas use.
extern Vehicle vehicle;
extern const double& Lw;
extern const double& V1;
extern const double& V2;

// Verdict on a vehicle a user typed.
enum VehicleVerdict {
  vehicleOk = 0,
  vehicleWheelbaseRange = 1,  // Lw not a number from wheelbaseLow to wheelbaseHigh
  vehicleSpeedRange = 2,      // V1 or V2 not a number from speedLow to speedHigh
  vehicleSpeedOrder = 3,      // V2 above V1
};
// verdict on the wheel base Lw [m] and the speeds V1, V2 [m/s].
VehicleVerdict vehicleverdict(double Lw, double V1, double V2);
// a short English reason for a verdict ("" for vehicleOk).
const char* vehicleverdicttext(VehicleVerdict v);
// true when the vehicle differs from defaultVehicle (the reports and titles name it then).
bool vehicleset();

constexpr int NMODE = 5;  // the program's own run modes 0..4 per mechanism
// Every run mode per mechanism: the five above, the two classic trackers 5, 6
// and the law of the user's own, 7 (computed only when a caller gives one).
// Arrays of per-run data are sized by NRUN; what concerns the program's own
// fifteen runs (the batch's result, the threads, the default tables) by NMODE;
// what the window and the figures show (runs 0..6) by NSHOWN.
constexpr int NRUN = 8;
constexpr int NSHOWN = 7;

// The runs of a mechanism, numbered m = 0..6 (switches without default, too).
enum RunMode {
  modeCPV1 = 0,       // CP motion along the path at V1 (the reference of 'P' and 'D')
  modeCPV2 = 1,       // CP motion at V2 (the reference of 'd' and the classic trackers)
  modeKnown = 2,      // 'P': path known, variable speed
  modeUnknown = 3,    // 'd': path unknown, constant speed V2
  modeEstimated = 4,  // 'D': path unknown, curvature estimated, variable speed
  modePursuit = 5,    // pure pursuit: path known, constant speed V2, steering at a goal point
  modeStanley = 6,    // Stanley: path known, constant speed V2, front-axle cross-track law
  modeOwn = 7,        // the user's own law: path known, constant speed V2, its phi_des followed
                      // as the classic trackers' is (control/ownlaw.h)
};

// the run mode of number m (0..7).
inline RunMode runmodeof(int m) { return static_cast<RunMode>(m); }

// true for the two classic trackers (pure pursuit, Stanley) and the own law,
// whose failure is their own outcome only; false for the program's own five runs.
inline bool isclassicrun(RunMode m) {
  switch (m) {
    case modePursuit:
    case modeStanley:
    case modeOwn: return true;
    case modeCPV1:
    case modeCPV2:
    case modeKnown:
    case modeUnknown:
    case modeEstimated: return false;
  }
  return false;
}

// true for the runs that read the path itself for their reference point's
// curvature (the CP runs, 'P' and the classic trackers); false for 'd' and 'D',
// which estimate it from their last two reference points.
inline bool knowspath(RunMode m) {
  switch (m) {
    case modeCPV1:
    case modeCPV2:
    case modeKnown:
    case modePursuit:
    case modeStanley:
    case modeOwn: return true;
    case modeUnknown:
    case modeEstimated: return false;
  }
  return true;
}

// true for the two CP runs, which move along the path itself; false for the feedback runs.
inline bool iscprun(RunMode m) {
  switch (m) {
    case modeCPV1:
    case modeCPV2: return true;
    case modeKnown:
    case modeUnknown:
    case modeEstimated:
    case modePursuit:
    case modeStanley:
    case modeOwn: return false;
  }
  return false;
}

// Entry indices of VehicleState (0..6) and ReferencePoint (0..7).
enum StateEntry {
  iS = 0,      // distance travelled / arc length [m]
  iTH = 1,     // heading / tangent angle [rad], never wrapped
  iX = 2,      // x of the reference point [m]
  iY = 3,      // y [m]
  iPHI = 4,    // steering or caster angle, positive left [rad]
  iKAPPA = 5,  // curvature at the reference point [1/m]
  iU = 6,      // path parameter of the reference point
  iD = 7,      // ReferencePoint only: signed lateral deviation [m], + when path is right
};

struct VehicleState {
  double v[7];  // s, theta, x, y, phi, kappa, u
};

struct ReferencePoint {
  double v[8];  // s, theta, x, y, phi = atan(Lw kappa), kappa, u, d
};

// --- sampling of a run -----------------------------------------------------------
constexpr double dt = 0.05;  // sampling interval of a run [s]
constexpr int NSUB = 10;     // integration steps per sample; h = dt / NSUB = 0.005 s
constexpr int MAX = 3000;    // samples per run, indices 0..MAX-1

// --- console messages -------------------------------------------------------------
// Where every console message of the program goes, the computation's own
// (a refused path length, a run that could not be stored) among them:
// standard output unless a program sends it elsewhere, as the exporter does
// with standard error. Owner: the program's start-up (and tests that capture it).
extern FILE* conOut;
