// One simulation as a library: the settings of a computation (the path, fn or
// a study of several fn values, the scenario, the feedback runs shown, the
// trackers' tuning, the workers), its runs, and what they give: every run's
// summary row, its samples as arrays, its outcome, and the path's queries.
// The exporter is written on it; the Python module calls it too.
//
// The engine keeps one simulation at a time in its global state (the path,
// the gains, the scenario, the store): one caller at a time, on one thread;
// the runs themselves go on the batch's pool. Every call takes its whole
// settings, so a call does not depend on the calls before it. A refusal or a
// failure is returned with the very message the exporter prints (headed by
// the settings' program name), in the settings' language; nothing here exits
// or writes to a stream.
#pragma once

#include <cstdint>

#include "base/catalogue.h"  // Language
#include "control/gains.h"   // LoopTuning
#include "control/ownlaw.h"  // OwnLaw
#include "path/families.h"   // maxFamilyConstants
#include "path/pathsetup.h"  // PathRecord
#include "report/plot.h"     // RunSummary, StudyPoint, plotOwnSchemes
#include "sim/caltraj.h"     // RunOutcome

// Most fn values of one study, and of each setting of a grid: each costs a
// whole batch (up to a few tenths of a second), so a longer list is almost
// surely a mistyped range step.
constexpr int simValuesMax = 1000;
// Most values of a grid of two settings in all: 100 000 batches are some
// hours of one machine, a study for a cluster; the results of each value are
// held until the table is written.
constexpr int simGridMax = 100000;
// Largest seed of the noise: every whole number up to it is a double exactly.
constexpr double simSeedMax = 9007199254740992.0;  // 2^53

// Room for the messages of one call, the engine's and the explanation after them [bytes].
constexpr int simTextMax = 4096;

// The settings a study may vary: fn (the values are s.fn), or another one at
// the one fn of s.fn, its values in s.values.
enum SimStudy {
  simStudyFn = 0,
  simStudyDelay,        // the sensor's delay [ms]
  simStudyNoiseD,       // the noise on its d [m]
  simStudyNoisePsi,     // the noise on its heading [deg]
  simStudyLookahead,    // pure pursuit's look-ahead [m]
  simStudyStanley,      // Stanley's gain [1/s]
  simStudyOffsetD,      // the initial offset d0 [m] (psi0 the settings')
  simStudyOffsetPsi,    // the initial heading offset psi0 [deg] (d0 the settings')
  simStudySteerMax,     // the steering angle limit [deg]
  simStudySteerRate,    // the steering rate limit [deg/s]
  simStudyWheelbase,    // the wheel base Lw [m]
  simStudySpeed,        // V1 [m/s], V2 kept at its ratio to V1
  simStudySeed,         // the noise's seed (a whole number 0 .. 2^53; the noise must be set)
};
constexpr int simStudyCount = simStudySeed + 1;

// The settings' numbers as the user typed them, for the refusals to echo: a
// refused value is named as typed, never rounded or overflowed into one that
// seems to lie within its limits. Any text may be null: a refusal then names
// the value by the shortest text that reads back as it.
struct SimTyped {
  const char* params[maxFamilyConstants] = {};  // the path's constants
  const char* delay = nullptr;                  // the sensor's delay
  const char* noise[2] = {};                    // its sigma d and sigma psi
  const char* steerMax = nullptr;               // the steering angle limit
  const char* steerRate = nullptr;              // the steering rate limit
  const char* offset[2] = {};                   // d0 and psi0
  const char* const* fn = nullptr;              // fnCount texts (an entry null: a range's inner value)
  const char* const* values = nullptr;          // valueCount texts of a study's values, likewise
  const char* const* values2 = nullptr;         // valueCount2 texts of a grid's second values, likewise
};

// The settings of one computation. A new setting is one more field with its
// default, the value that leaves every run as it is without it.
struct SimSettings {
  const char* program = "agvsim";  // heads every message ("agvsim-export: ...")
  Language lang = langEn;          // of the engine's messages
  int I = 0;                       // path number (1-4, 5 with points, 11-16)
  double params[maxFamilyConstants] = {};  // the family's constants in the dialogue's order
  int paramCount = 0;              // how many of params are given (none for path 5)
  const char* pointsFile = nullptr;  // path 5: the file of its points (x,y lines [m]), or null
  const double* fn = nullptr;      // natural frequencies of the feedback loop [Hz]
  int fnCount = 0;                 // 1 .. simValuesMax
  unsigned schemes = plotOwnSchemes;  // feedback runs shown: bits 1u << m of m = 2..7 (7: law)
  RunSet alsoRuns = 0;             // runs computed beside the CP runs and the schemes shown
                                   // (for a figure or a movie), bits 1u << m
  bool offsetSet = false;          // start the feedback runs beside the path:
  double d0 = 0.0;                 //   to the left of the start [m]
  double psi0Deg = 0.0;            //   heading turned counter-clockwise [deg]
  bool steerMaxSet = false;        // a steering angle limit of the steered wheels:
  double steerMaxDeg = 0.0;        //   [deg], steerMaxLow .. steerMaxHigh (control/scenario.h)
  bool steerRateSet = false;       // a steering rate limit:
  double steerRateDegPerS = 0.0;   //   [deg/s], steerRateLow .. steerRateHigh
  Vehicle vehicle = defaultVehicle;  // wheel base Lw [m], drive speeds V1, V2 [m/s] (base/model.h)
  double lookahead = 0.0;          // pure pursuit's look-ahead [m] for every fn; 0: sqrt2 V2/wn
  double stanleyGain = 0.0;        // Stanley's gain [1/s] for every fn; 0: wn
  double delayMs = 0.0;            // the feedback laws' sensor reports this late [ms]: a multiple
                                   //   of 5, 0 .. 1000 (control/sensor.h)
  double sigmaD = 0.0;             // Gaussian noise on the d it measures [m], 0 or more
  double sigmaPsiDeg = 0.0;        // and on the heading [deg]
  std::uint64_t seed = 0;          // the noise's seed: the same draws on every build
  SimStudy study = simStudyFn;     // the setting the values vary; another than fn takes
  const double* values = nullptr;  //   its values here, fnCount = 1 (the one fn)
  int valueCount = 0;              //   and their number, 1 .. simValuesMax
  SimStudy study2 = simStudyFn;    // a grid's second setting (fn: no grid), another than
  const double* values2 = nullptr; //   the first; the runs of every pair of values, the
  int valueCount2 = 0;             //   first setting's outermost; 1 .. simValuesMax of
                                   //   them, at most simGridMax pairs
  int threads = 0;                 // workers (1 .. threadsMax); 0: batchThreads, else the hardware's
  const SimTyped* typed = nullptr;  // the numbers as typed, for the refusals (null: none)
  OwnLaw law = {nullptr, nullptr};  // the own law of run mode 7 (control/ownlaw.h), needed when
                                    // schemes holds it; its runs are computed on the calling
                                    // thread, each value's after its other runs
  double lawPeriod = 0.0;           // the own law's control period [s]: a multiple of the 5 ms
                                    //   step, 0.005 .. 1 (its phi_des held in between); 0: the
                                    //   law is called at every integrator stage
};

// What a call ended with.
enum SimStatus {
  simOk = 0,       // done; text holds what the engine printed, usually nothing
  simRefused = 1,  // a setting is refused: text says which and why
  simFailed = 2,   // the path cannot be computed (too long, a run lost it, overflowed,
                   // stopped being a number, a path too sharp): text says why. In a
                   // study of several values a value that fails so is kept with its
                   // runs' outcomes (SimValue::failed) and the study goes on: simOk,
                   // with a warning in text naming the value and why
  simStopped = 3,  // the caller's taker ended the study, or simstop stopped it: text
                   // holds nothing of it
};

// The messages of a call: the engine's, then an explanation of a failure,
// lines ended by '\n' as the exporter prints them on standard error.
struct SimMessages {
  char text[simTextMax];
  int length;  // bytes in text (a longer text is cut there)
};

// the name of a study's setting ("fn", "delay", "noise-d", "noise-psi",
// "lookahead", "stanley-gain", "offset-d", "offset-psi", "steer-max",
// "steer-rate-max", "wheelbase", "speed"): the table's and the samples' column.
const char* simstudyname(SimStudy st);
// the setting of that name into st; 0 when there is none.
int simstudyof(const char* name, SimStudy& st);
// how a figure names the setting (its axis, symbol, unit); fn left 0.
StudyAxis simstudyaxis(SimStudy st);
// the number of values of the settings' study: fnCount for fn, else valueCount;
// a grid's pairs (that times valueCount2).
int simvaluecount(const SimSettings& s);
// the number of values of a grid's second setting, 1 without a grid.
int simsecondcount(const SimSettings& s);
// the first setting's value of value v of the settings' study: fn[v], or
// values[v]; in a grid, that of pair v (v / simsecondcount).
double simvalue(const SimSettings& s, int v);
// the second setting's value of pair v of a grid (values2[v % valueCount2]); 0 without one.
double simvalue2(const SimSettings& s, int v);
// 1 when the setting is a run's own (fn, the sensor, the trackers' tuning):
// its values share the pool; 0 for a global one (the scenario, the vehicle).
int simstudyown(SimStudy st);

// One value of a study: its fn and summaries, the tuning it was computed with,
// and every run's outcome. Only the runs computed are summed up (the CP runs,
// the schemes shown and alsoRuns); the others' summaries are zero, their
// outcome runReached, and their samples in the store not to be read.
struct SimValue {
  StudyPoint point;                 // the value (fn [Hz], or the studied setting's) and the summary of every run [a][m]
  double second;                    // a grid's second setting's value (0 without a grid)
  bool failed;                      // a run of the program's own schemes overflowed, stopped being a
                                    //   number or was too sharp: outcome says which, each such run
                                    //   summed up to its last sample (a study of several values only)
  LoopTuning tune;                  // the gains and trackers' tuning of this fn
  RunOutcome outcome[NAGV][NRUN];   // [a][m]
  char lawMessage[NAGV][runMessageMax];  // why the own law's run of mechanism a + 1 failed, or ""
};

// Called once value v's runs are in the store and in values[v], on the
// calling thread, before the next value is taken: the store's samples are
// this value's until it returns. Returns 1 to go on, 0 to end the study there.
using SimTake = int (*)(int v, void* context);

// Checks the settings without computing: the path number and its constants,
// every fn, the trackers' tuning, the workers, the shown runs; sets the
// language and the path's constants. simOk, or simRefused with the message.
// With a points file it must be loaded first (simloadpoints).
SimStatus simcheck(const SimSettings& s, SimMessages& out);
// loads the points file of path 5 (settings.pointsFile; nothing without one).
// simOk, or simRefused with the message naming the file and its line.
SimStatus simloadpoints(const SimSettings& s, SimMessages& out);
// sets up path s.I from the constants simcheck set and measures its length.
// simOk, or simFailed with the length message and what to change.
SimStatus simsetpath(const SimSettings& s, SimMessages& out);
// sets the scenario of the settings (the offset on the path set up, the
// steering limits), the defaults for what they leave out. simOk, or simRefused
// with the message.
SimStatus simscenario(const SimSettings& s, SimMessages& out);
// computes every value of the study on the path and scenario set, filling
// values[0 .. simvaluecount(s)-1] in the order of the values and handing each
// to take (null: none): the values of fn and of a run's own tuning (the
// sensor, the trackers) all on one pool, those of the scenario and the
// vehicle (global settings) one after another, each on the pool. Every value
// is checked first (simRefused with the message). simOk, simFailed with the
// batch's message and what to change, or simStopped when take returned 0.
SimStatus simrun(const SimSettings& s, SimValue values[], SimTake take, void* context, SimMessages& out);
// all of the above in order: simloadpoints, simcheck, simsetpath, simscenario, simrun.
SimStatus simulate(const SimSettings& s, SimValue values[], SimTake take, void* context, SimMessages& out);

// asks the computation in progress on another thread to end soon (a user's
// interrupt): every run ends within a sample, no more values are taken, and
// simrun returns simStopped with no text; the store then holds nothing to be
// read. It holds for every computation until simclearstop.
void simstop();
// lets computations run again after simstop.
void simclearstop();
// 1 while simstop holds: a caller's callback (a law) may return at once.
int simstopping();

// the computation's progress and warnings the exporter prints: a warning when fn
// values lie outside the range the loop is designed for, into out (appended;
// nothing when all lie inside).
void simfnwarning(const SimSettings& s, SimMessages& out);

// 1 when the outputs show run m (0..NRUN-1) under the shown schemes: the CP runs always.
int simshown(unsigned schemes, int m);
// the outcome column's word of an outcome ("reached", "lost", "overflow", ...).
const char* simoutcomeword(RunOutcome o);

// The columns of a run's samples, as docs/data.md names them.
enum SimColumn {
  colT = 0,     // time [s]
  colS,         // the vehicle's state: arc length [m]
  colTheta,     //   heading [rad]
  colX,         //   position [m]
  colY,
  colPhi,       //   steering or caster angle [rad]
  colKappa,     //   curvature [1/m]
  colU,         //   path parameter of its reference point
  colDs,        // state minus reference point (feedback runs only)
  colDtheta,
  colDx,
  colDy,
  colDphi,
  colDkappa,
  colDu,
  colD,         // the lateral deviation d [m]
  colEF,        // Stanley's front offset e_F [m] (its runs only)
  colCount,
};
// the column's name in the samples file ("t", "s", ..., "d", "e_F").
const char* simcolumnname(SimColumn c);
// 1 when run m has column c: every run the state and t, the feedback runs the
// deviations, the Stanley runs e_F.
int simhascolumn(int m, SimColumn c);
// the number of samples of run m (0..NRUN-1) of mechanism AGV (1..3) of the
// value in the store: its last sample index plus one.
int simsamplecount(int AGV, int m);
// writes column c of run m of mechanism AGV, every sample, into out (room for
// simsamplecount doubles), exactly the doubles the samples file prints; returns
// the number written, 0 when the run has no such column.
int simcolumn(int AGV, int m, SimColumn c, double* out);

// What the path gives at one parameter u.
struct SimPathQuery {
  double x, y;    // point [m]
  double theta;   // tangent angle [rad], continuous along the path
  double kappa;   // signed curvature [1/m], positive turning left
  double s;       // arc length from u = 0 [m]
};
// queries the path set up (simsetpath) at u, on the calling thread.
void simpathat(double u, SimPathQuery& q);
// the record of the path set up: start and end poses, uf, sf.
const PathRecord& simpathrecord();
