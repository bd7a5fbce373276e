// Trajectory runs: the seven runs of one mechanism on the chosen path (the five
// of the program's own schemes, then the two classic trackers). A run is
// computed into a RunData of its own, then committed to the store in run order.
#pragma once

#include <atomic>

#include "control/kinematics.h"
#include "sim/rkg.h"
#include "sim/store.h"

// The runs a batch or caltraj computes, as bits 1 << m of the run modes m (every
// mechanism runs the same modes). The two CP runs are computed whatever the
// set: every feedback run is measured against one of them, and the outputs
// show both.
using RunSet = unsigned;
constexpr RunSet runsCP = (1u << modeCPV1) | (1u << modeCPV2);
constexpr RunSet runsOwn = (1u << NMODE) - 1u;  // the fifteen runs of the program's own schemes
constexpr RunSet runsTrackers = (1u << modePursuit) | (1u << modeStanley);
constexpr RunSet runsAll = runsOwn | runsTrackers;
constexpr RunSet runsOwnLaw = 1u << modeOwn;  // the own law's three runs: only when asked

// Farthest a run's last position may lie from the path's end for the run to
// have reached it [m]; a run that ends farther off lost the path.
constexpr double lostPathDist = 0.2;

// How a run ended.
enum RunOutcome {
  runReached,    // at the end of the path, within lostPathDist of its end point: count,
                 // endTime, endDist hold
  runLost,       // a feedback run that lost the path: its reference point jumped along the
                 // path (refJumpSteps), it fell back before the path's start, or it ended
                 // farther than lostPathDist from its end; count, endTime, endDist hold
  runOverflow,   // it needed a sample index of MAX or more
  runNotNumber,  // its state or reference point stopped being a finite number
  runTooSharp,   // a CP run's reference point jumped along the path, or the run fell back
                 // before the path's start: the path is too sharp or too short for the step
  runError,      // the own law failed (control/ownlaw.h): message holds why
  runStopped,    // the computation's caller asked the runs to stop (stopRuns): the run
                 // is not to be kept
};

// A request to end the computation in progress soon, made by its caller from
// another thread (a user's interrupt): every run reads it once per sample and
// ends with runStopped, and the commit of a stopped run gives resultStopped.
// Owner: the caller of a computation (the simulation interface's simstop),
// cleared before the next computation starts; the runs only read it.
extern std::atomic<bool> stopRuns;

// Most a CP run's reference point may move along the path in one integration
// step, in steps of travel at V1 (V1 h = 5 mm). The vehicle stands on its
// reference point and drives at V1 or V2, so a sound step moves it at most
// about one such step (the shortened final step about two); a reference point
// found much farther off was found on another part of a path too sharp or too
// short for the step. Runs of the normal constants stay below 3.
constexpr double cpStepsMax = 4.0;

// The same bound holds for a feedback run: its vehicle moves at most V1 h in a
// step, and its nearest point on the path follows continuously while it
// tracks. A reference point found farther along (or back) in one step was
// found on another part of the path, which the vehicle has lost: a closed
// path's start standing for its end, or a root of the next wave. Such a run
// goes on, but it has lost the path, and its metrics end before the jump.
constexpr double refJumpSteps = cpStepsMax;

// true when a run with outcome o ran to its end, reached or lost: its count,
// end time and end distance hold.
inline bool runended(RunOutcome o) { return o == runReached || o == runLost; }

// A CP run, which stands on its reference point and moves at its constant
// speed, covers metres of arc a second; one whose reference point advances
// less than crawlArc [m] over crawlSamples samples (1 s) could not follow the
// path (runTooSharp). A feedback run that crawls (a vehicle that stopped, or
// one that lost the path) ends by the path's own rules, or overflows; only at
// the very end does it stop sooner (endCrawlSteps).
constexpr int crawlSamples = 20;
constexpr double crawlArc = 1e-3;

// Longest final step a run takes [s]: five sampling intervals. The final step
// is extrapolated linearly from the latest step, and carries the reference
// parameter onto uf; where the reference point crawls towards the end it
// would last seconds and land the run far from where that step aims. The
// steps of sound runs stay within it (a tenth of a second on the cosine's and
// the cardioid's CP runs at V2), so they end as the linear rule ends them; a
// run whose step is longer takes ordinary steps until it is within the bound.
constexpr double finalStepMax = 5 * dt;

// A feedback run whose end tests have held its final step back as too long
// for this many integration steps (1 s), and whose reference point advanced
// less than crawlArc over the latest crawlSamples samples, crawls at the end:
// a vehicle that will not reach the end however long it runs (it would
// overflow the store, or the linear step would leap seconds ahead). It ends
// there as lost, without a final step. A slow vehicle that still moves on
// (round the tight end of a tiny path) steps on. Only the end tests start the
// count, so a run that stalls beside the path elsewhere is left to the path's
// own rules.
constexpr int endCrawlSteps = crawlSamples * NSUB;

// Room for the message of a failed run (UTF-8; the longest of the engine's, an
// overflow with the line naming a set steering limit, is about 250 bytes; an
// own law's is its own, up to 1000 bytes, control/ownlaw.h).
constexpr int runMessageMax = 1088;

// A set steering limit the vehicle stood at for more than this share of a
// failed run's time is named as what held it back, not the path or fn.
constexpr double limitBlameShare = 0.5;
// A step whose steering angle moved by at least this share of the rate limit
// times the step was at the limit all through it: Gill's stages average
// rates that are each within the limit, so only stages all at it come near.
constexpr double rateLimitShare = 1.0 - 1e-6;

// Which set steering limit held a failed run back (named in its message).
enum LimitBlame { blameNone, blameAngle, blameRate };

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
  double lawPoint[MAX][4];     // the tracker's points at those samples [m]: pure pursuit's goal
                               // G (0, 1); Stanley's front point F (0, 1) and its foot (2, 3)
  int saved;                   // index of the last sample written
  RunOutcome outcome;
  int count;                    // index of the last valid sample (runended only)
  double endTime;               // time of that sample [s] (runended only)
  double endDist;               // final distance from the path's end point [m] (runended only)
  double limitTime;             // time the steering angle stood at its limit [s], summed over the
                                // steps (feedback runs of a steered mechanism; 0 otherwise)
  double rateTime;              // time the steering rate stood at a set rate limit [s], summed
                                // over the steps (steered mechanisms with a rate limit set; 0 otherwise)
  LimitBlame blame;             // the set limit a failed run stood at for most of its time
  int jumpSample;               // the first sample written after the reference point's first
                                // jump (refJumpSteps), -1 when it never jumped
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

// The set steering limit that held back the run whose failure ended the
// latest commit, blameNone when none did or nothing failed (owner: the commit
// of the runs; the messages after a failure read it).
extern LimitBlame failedBlame;

// caltraj's and calall's result when a run's state stopped being a finite
// number; like an overflow it is MAX or more, but the path is not too long.
constexpr int resultNotFinite = MAX + 1;
// caltraj's and calall's result when a CP run could not follow the path (runTooSharp).
constexpr int resultTooSharp = MAX + 2;
// caltraj's and calall's result when a run was stopped (stopRuns); nothing is printed.
constexpr int resultStopped = MAX + 3;

// 1 when path I's length could be run in far fewer than MAX samples, even at
// the slower drive speed V2 (in at most half of them): a run of it that needs
// MAX samples has not reached the end, though the path is not too long.
int fitsfarwithin(int I);

// computes run m (0..6) of mechanism index a on path I into rd only (no store,
// no console), with the gains and trackers' tuning of tune (held by the caller
// until the run is done).
void calrun(int I, int a, int m, const LoopTuning& tune, RunData& rd);
// the same with loopTuning.
void calrun(int I, int a, int m, RunData& rd);
// computes runs 0..4 of mechanism index a on path I into the store, then (when
// they all ended) runs 5, 6 silently; returns count of run 4, MAX (3000) after
// printing why a run 0..4 could not be stored, resultNotFinite after printing
// that such a run stopped being a number, or resultTooSharp after printing
// that a CP run could not follow the path. A run that often repeats the
// stages of an earlier one (of mechanism 0, computed by caltraj(0, I) of the
// same path before) takes the roots of its reference-point searches from
// that run's log where its stage starts from the same pose: the same doubles.
int caltraj(int a, int I);
// caltraj computing only the runs of the set runs (the CP runs always), the
// store's entries of the others untouched; the result is the count of the
// last of runs 0..4 computed, or caltraj's failure.
int caltraj(int a, int I, RunSet runs);
// writes runs 0..6 of mechanism a, computed into runData[a] by calrun, into the
// store exactly as caltraj would, with the same messages and result.
int caltrajstore(int a, int I);
// the same from the runs data[0..6] of mechanism a, computed by calrun.
int caltrajstore(int a, int I, const RunData data[NRUN]);
// the same for the runs of the set runs only (the CP runs always).
int caltrajstore(int a, int I, const RunData data[NRUN], RunSet runs);
// What a commit does at the first of runs 0..4 that failed.
enum FailureCommit {
  commitStops = 0,     // it stops there: the later runs are not written (caltraj's rule)
  commitGoesOn = 1,    // it writes every run of the set, a failed one as a classic tracker's
                       // (its samples up to the failure, the last as its end) after its
                       // message, and returns the first failure's result
};
// caltraj(a, I, runs) or, with data, caltrajstore(a, I, data, runs), with the given rule.
int caltrajruns(int a, int I, const RunData* data, RunSet runs, FailureCommit rule);
// writes the two classic trackers' runs 5, 6 of mechanism a from data[5],
// data[6] into the store as caltrajstore writes them after runs 0..4 ended
// (sample 0 included), silently.
void caltrajtrackers(int a, int I, const RunData data[NRUN]);
// writes run m (a classic tracker's or the own law's, 5..7) of mechanism a,
// computed into rd by calrun, into the store, its sample 0 first; prints nothing.
void caltrajone(int a, int I, int m, const RunData& rd);
// the length [s] of the step that carries the reference parameter linearly
// from uNew onto uf, extrapolated from the latest step h from uOld (uNew != uOld).
double finalsteplength(double h, double uOld, double uNew, double uf);
// the shortened final step of run m onto uf; returns its length h_f [s] (may be <= 0).
double rkglast(StepData& sd, int I, int a, int m, double h, double t, double uOld, double uNew,
               double uf, VehicleState yy[NRUN], VehicleState yyn[NRUN],
               ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]);
