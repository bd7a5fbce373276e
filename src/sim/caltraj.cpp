// Trajectory runs: the five runs of one mechanism, each from the path's start
// state to its end, sampled every NSUB integration steps. A run is computed
// into its own RunData (calrun); the commit then writes it into the store in
// the order of the runs, so that the store and the console see the runs one
// after another, however they were computed.
#include "sim/caltraj.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/catalogue.h"
#include "base/model.h"  // conOut
#include "control/gains.h"
#include "control/laws.h"
#include "control/ownlaw.h"
#include "control/scenario.h"
#include "control/trackers.h"  // pursuitgoal
#include "path/pathsetup.h"
#include "sim/caldd.h"
#include "sim/startpose.h"

RunData runData[NAGV][NRUN];
RunOutcome runOutcome[NAGV][NRUN];
LimitBlame failedBlame = blameNone;
std::atomic<bool> stopRuns{false};

// An angle within this of the steering limit stands at it [rad].
static constexpr double limitTolerance = 1e-9;

// true when the integrated entries of the state or any entry of the reference
// point is not a finite number.
static bool notfinite(const VehicleState& st, const ReferencePoint& rf) {
  for (int i = 0; i < 5; ++i)
    if (!std::isfinite(st.v[i])) return true;
  for (int i = 0; i < 8; ++i)
    if (!std::isfinite(rf.v[i])) return true;
  return false;
}

double finalsteplength(double h, double uOld, double uNew, double uf) {
  return (uf - uNew) / (uNew - uOld) * h;
}

double rkglast(StepData& sd, int I, int a, int m, double h, double t, double uOld, double uNew,
               double uf, VehicleState yy[NRUN], VehicleState yyn[NRUN],
               ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]) {
  // With no progress in the last step there is nothing to extrapolate from.
  if (uNew == uOld) return 0.0;
  // The step that carries the reference parameter linearly onto uf.
  const double hf = finalsteplength(h, uOld, uNew, uf);
  // Already on uf: integrating a zero step would divide by it in calderiv.
  if (hf == 0.0) return 0.0;
  rkg(sd, 1, t, hf, I, a + 1, m, yy, yyn, ref, refn);
  return hf;
}

// The end window in arc length: one step h's travel at the run's base speed,
// V2 for 'd' and the classic trackers; the CP run at V2 keeps V1's window.
static double endmargin(RunMode m, double h) {
  switch (m) {
    case modeUnknown:
    case modePursuit:
    case modeStanley:
    case modeOwn: return V2 * h;
    case modeCPV1:
    case modeCPV2:
    case modeKnown:
    case modeEstimated: return V1 * h;
  }
  return V1 * h;
}

// true for the runs whose sample 0 stands however soon they end: the classic
// trackers' and the own law's. The program's own runs overwrite it with the
// final state when they end without a final step in their first interval.
static bool keepsstart(RunMode m) { return isclassicrun(m); }

// records the point a classic tracker steers by at sample k on path I: the
// goal pure pursuit's law takes from this state and reference point (as the
// next step's first stage finds it), or Stanley's front point with the foot
// of its lateral line on the path, the eF measured at this state away.
static void lawpoints(RunData& rd, int I, int m, int k, const VehicleState& st, const ReferencePoint& rf) {
  double* p = rd.lawPoint[k];
  const double x = st.v[iX], y = st.v[iY], th = st.v[iTH];
  switch (runmodeof(m)) {
    case modePursuit: pursuitgoal(rd.step.memo, I, x, y, rf.v[iU], rf.v[iD], rd.step.tune->lookAhead, p); return;
    case modeStanley: {
      const double eF = rd.step.fbErrors.eF[m];
      p[0] = x + Lw * std::cos(th);
      p[1] = y + Lw * std::sin(th);
      p[2] = p[0] + eF * std::sin(th);  // eF counts along (sin th, -cos th), as d does
      p[3] = p[1] - eF * std::cos(th);
      return;
    }
    case modeCPV1:
    case modeCPV2:
    case modeKnown:
    case modeUnknown:
    case modeEstimated:  // the program's own laws: their reference point is in the sample
    case modeOwn: return;  // a law of the caller's own: what it looks at is its own
  }
}

// records sample k of the run on path I into its own buffers.
static void runsample(RunData& rd, int I, int m, int k, const VehicleState& st, const ReferencePoint& rf) {
  recordsample(m, st, rf, rd.traj[k], &rd.dev[k]);
  if (runmodeof(m) == modeStanley) rd.frontOffset[k] = rd.step.fbErrors.eF[m];
  lawpoints(rd, I, m, k, st, rf);
  rd.saved = k;
}

int fitsfarwithin(int I) { return 2.0 * pathRecord[I].sf <= MAX * V2 * dt; }

// The set steering limit a run that failed after `time` [s] stood at for more
// than limitBlameShare of it: with a tight rate the wheel cannot turn as fast
// as the path bends (and a CP run's speed is cut to what it can turn), with a
// tight angle it cannot turn as far. The rate is named first: a wheel held at
// its rate also reaches its angle late.
static LimitBlame limitblame(const RunData& rd, double time) {
  if (scenario.steerRateSet && rd.rateTime > limitBlameShare * time) return blameRate;
  if (scenario.steerMaxSet && rd.limitTime > limitBlameShare * time) return blameAngle;
  return blameNone;
}

// appends to rd's message the line naming the set limit that held the run
// back, after `time` [s], when one did.
static void namelimit(RunData& rd, int I, int a, double time) {
  rd.blame = limitblame(rd, time);
  const size_t used = std::strlen(rd.message);
  switch (rd.blame) {
    case blameNone: return;
    case blameRate:
      std::snprintf(rd.message + used, sizeof rd.message - used, text(txRunRateLimited), I, a + 1,
                    scenario.rateMax * (180.0 / PI), 100.0 * rd.rateTime / time, time);
      return;
    case blameAngle:
      std::snprintf(rd.message + used, sizeof rd.message - used, text(txRunAngleLimited), I, a + 1,
                    scenario.phiMax * (180.0 / PI), 100.0 * rd.limitTime / time, time);
      return;
  }
}

// ends a run that cannot be stored after `time` [s], with the message of the
// overflow at index k.
static void overflow(RunData& rd, int I, int a, int k, double time) {
  rd.outcome = runOverflow;
  std::snprintf(rd.message, sizeof rd.message, text(fitsfarwithin(I) ? txOverflowNotReached : txOverflow), I,
                a + 1, k, MAX);
  if (fitsfarwithin(I)) namelimit(rd, I, a, time);
}

// ends a CP run that could not follow the path after `time` [s]: its
// reference point was found far along the path from where the vehicle stood,
// or before the path's start, or it crawled.
static void toosharp(RunData& rd, int I, int a, double time) {
  rd.outcome = runTooSharp;
  std::snprintf(rd.message, sizeof rd.message, text(txRunTooSharp), I, a + 1);
  namelimit(rd, I, a, time);
}

// true when a CP run's reference point moved farther along the path in one
// step, from before to after, than its vehicle can.
static bool jumped(bool cp, const ReferencePoint& before, const ReferencePoint& after) {
  return cp && std::fabs(after.v[iS] - before.v[iS]) > cpStepsMax * V1 * (dt / NSUB);
}

// true when a feedback run's reference point moved farther along the path in
// a step of `steps` integration steps than its vehicle can (refJumpSteps).
static bool refjumped(const ReferencePoint& before, const ReferencePoint& after, double steps) {
  return std::fabs(after.v[iS] - before.v[iS]) > refJumpSteps * steps * V1 * (dt / NSUB);
}

// ends a run whose state is no longer a finite number: with a finite path and
// sound gains that comes from an extreme fn (a loop too fast for the
// integration step) or extreme path constants, not from the length.
static void notnumber(RunData& rd, int I, int a) {
  rd.outcome = runNotNumber;
  std::snprintf(rd.message, sizeof rd.message, text(txRunNotNumber), I, a + 1);
}

// ends a run its computation's caller stopped (stopRuns).
static void stopped(RunData& rd) {
  rd.outcome = runStopped;
  rd.message[0] = '\0';
}

// ends an own-law run whose law failed, with the law's message.
static_assert(sizeof ownFailure.why <= sizeof RunData::message, "a law's message must fit a run's whole");
static void lawfailed(RunData& rd) {
  rd.outcome = runError;
  std::snprintf(rd.message, sizeof rd.message, "%s", ownFailure.why);
}

void calrun(int I, int a, int m, RunData& rd) { calrun(I, a, m, loopTuning, rd); }

static void calrun(int I, int a, int m, const LoopTuning& tune, RunData& rd, const RootTrail& roots);

void calrun(int I, int a, int m, const LoopTuning& tune, RunData& rd) { calrun(I, a, m, tune, rd, RootTrail{}); }

// calrun, its reference-point searches written to and read from the logs of roots.
static void calrun(int I, int a, int m, const LoopTuning& tune, RunData& rd, const RootTrail& roots) {
  static constexpr StepData fresh = stepfresh();
  const PathRecord& pr = pathRecord[I];
  const double h = dt / NSUB;
  // No law reads the time; it starts at 0 for every run.
  double t = 0.0;
  // One entry per run mode, as rkg takes them; this run uses entry m only.
  VehicleState yy[NRUN], yyn[NRUN];
  ReferencePoint ref[NRUN], refn[NRUN];
  rd.step = fresh;
  rd.step.tune = &tune;
  rd.step.roots = roots;
  rd.step.roots.stage = 0;
  for (int i = 0; i < NRUN; ++i) {
    runstart(rd.step.memo, I, a + 1, i, yy[i], ref[i]);
    yyn[i] = yy[i];
    refn[i] = ref[i];
  }
  rd.outcome = runReached;
  rd.message[0] = '\0';
  ownFailure.failed = false;
  ownFailure.why[0] = '\0';
  ownFailure.started = false;
  if (runmodeof(m) == modeStanley) {
    // sample 0's front offset, measured as the first step will measure it
    FeedbackErrors& e = rd.step.fbErrors;
    calfront(rd.step.memo, I, yy[m].v[iX], yy[m].v[iY], yy[m].v[iTH], ref[m].v[iU], e.eF[m],
             e.thF[m], e.uF[m]);
  }
  runsample(rd, I, m, 0, yy[m], ref[m]);

  // A CP run moves the vehicle along the path itself, so it must stay on its
  // reference point's track from the start to the end.
  const bool cp = iscprun(runmodeof(m));
  const double margin = endmargin(runmodeof(m), h);
  // Only a steered wheel in a feedback run meets the steering limit: the
  // stage's clamp for the program's own schemes, the largest angle a classic
  // tracker may ask for (the set limit, or the mechanism's own) for those.
  // The Gill stages leave an angle held at the limit a few ulps inside it.
  const bool limited = mechanismrow(a + 1).steered && !cp;
  const double limit = isclassicrun(runmodeof(m)) ? desiredlimit(a + 1) : anglelimit(a + 1, m);
  const double atLimit = limit - limitTolerance;
  rd.limitTime = 0.0;
  // A set rate limit, counted for every run of a steered wheel: it bounds the
  // feedback's command and the CP runs' feed-forward budget alike.
  const bool rateSet = scenario.steerRateSet && mechanismrow(a + 1).steered;
  const double rateStep = rateLimitShare * steerratelimit() * h;
  rd.rateTime = 0.0;
  rd.blame = blameNone;
  double uOld = 0.0, uNew = 0.0;
  int k = 0, n = 0;
  bool finalStep;
  bool beforeStart = false;  // the loop ended with the reference point before the path's start
  bool refJumped = false;    // a feedback run's reference point jumped (refjumped)
  rd.jumpSample = -1;
  bool lastAtLimit = false;  // the latest step ended with the angle at its limit
  int heldSince = -1;         // the step at which the end tests first held the final step back
  bool crawledAtEnd = false;  // a feedback run that crawled at the end (endCrawlSteps)
  // The reference point's arc at the latest crawlSamples + 1 samples, by index modulo.
  double sampleS[crawlSamples + 1];
  sampleS[0] = ref[m].v[iS];
  for (;;) {
    rkg(rd.step, n, t, h, I, a + 1, m, yy, yyn, ref, refn);
    ++n;
    uNew = yyn[m].v[iU];
    t += h;
    if (ownFailure.failed) return lawfailed(rd);
    if (notfinite(yyn[m], refn[m])) return notnumber(rd, I, a);
    if (jumped(cp, ref[m], refn[m])) return toosharp(rd, I, a, n * h);
    if (!cp && !refJumped) refJumped = refjumped(ref[m], refn[m], 1.0);
    lastAtLimit = limited && std::fabs(yyn[m].v[iPHI]) >= atLimit;
    if (lastAtLimit) rd.limitTime += h;
    if (rateSet && std::fabs(yyn[m].v[iPHI] - yy[m].v[iPHI]) >= rateStep) rd.rateTime += h;
    bool crawling = false;
    if (n % NSUB == 0) {
      ++k;
      if (k >= MAX) return overflow(rd, I, a, k, n * h);
      if (stopRuns.load(std::memory_order_relaxed)) return stopped(rd);
      runsample(rd, I, m, k, yyn[m], refn[m]);
      if (refJumped && rd.jumpSample < 0) rd.jumpSample = k;
      const double sk = refn[m].v[iS];
      crawling = k >= crawlSamples && sk - sampleS[(k - crawlSamples) % (crawlSamples + 1)] < crawlArc;
      sampleS[k % (crawlSamples + 1)] = sk;
    }
    yy[m] = yyn[m];
    ref[m] = refn[m];
    const double u = refn[m].v[iU], s = refn[m].v[iS];
    // The shortened final step is extrapolated from the latest one: where the
    // reference point crawls it would be long, and the run would end far from
    // where the step lands, so the run steps on until that step is within
    // finalStepMax. A feedback run that crawls there ends lost.
    if (u >= pr.uf || (pr.sf - margin < s && s < pr.sf)) {
      if (!(uNew != uOld && std::fabs(finalsteplength(h, uOld, uNew, pr.uf)) > finalStepMax)) {
        finalStep = true;
        break;
      }
      if (heldSince < 0) heldSince = n;
      if (!cp && crawling && n - heldSince >= endCrawlSteps) {
        crawledAtEnd = true;
        finalStep = false;
        break;
      }
    }
    if (u < 0) {
      // a CP run that falls back before the start never reaches the end
      if (cp) return toosharp(rd, I, a, n * h);
      beforeStart = true;
      finalStep = false;
      break;
    }
    // a CP run stands on its reference point: one that stalls cannot follow the path
    if (cp && crawling) return toosharp(rd, I, a, n * h);
    uOld = uNew;
  }
  if (finalStep && uNew == uOld) finalStep = false;
  if (finalStep) {
    // The final sample needs one index more than the loop's last one.
    if (k + 1 >= MAX) return overflow(rd, I, a, k + 1, n * h);
    const double hf = rkglast(rd.step, I, a, m, h, t, uOld, uNew, pr.uf, yy, yyn, ref, refn);
    if (ownFailure.failed) return lawfailed(rd);
    if (notfinite(yyn[m], refn[m])) return notnumber(rd, I, a);
    if (jumped(cp, ref[m], refn[m])) return toosharp(rd, I, a, n * h);
    // the final step may be longer than one integration step: its bound grows with it
    if (!cp && !refJumped) refJumped = refjumped(ref[m], refn[m], std::fmax(1.0, std::fabs(hf) / h));
    if (limited && hf > 0.0 && std::fabs(yyn[m].v[iPHI]) >= atLimit) rd.limitTime += hf;
    // A final step back from past uf takes back part of the latest step, and
    // the time at the limit it counted with it.
    if (hf < 0.0 && lastAtLimit) rd.limitTime -= std::fmin(-hf, h);
    ++k;
    rd.endTime = n * h + hf;
    if (rd.limitTime > rd.endTime) rd.limitTime = rd.endTime;
  } else {
    rd.endTime = n * h;
    // A tracker's or the own law's run that ended within its first sampling
    // interval keeps its start as sample 0 (its law's first view of the path
    // and what its metrics start from); the end is sample 1.
    if (k == 0 && keepsstart(runmodeof(m))) k = 1;
  }
  rd.count = k;
  // the last sample holds the final state, written after any jump
  runsample(rd, I, m, k, yyn[m], refn[m]);
  if (refJumped && rd.jumpSample < 0) rd.jumpSample = k;
  const double ex = yyn[m].v[iX] - pr.xe, ey = yyn[m].v[iY] - pr.ye;
  rd.endDist = std::sqrt(ex * ex + ey * ey);
  if (beforeStart || crawledAtEnd || refJumped || rd.endDist > lostPathDist) rd.outcome = runLost;
}

// The last sample of rd whose metrics count, of its last sample `last`: the
// last before the reference point's first jump. A run that jumped within its
// first sampling interval keeps its one sample 0.
static int metricslast(const RunData& rd, int last) {
  if (rd.jumpSample < 0) return last;
  return rd.jumpSample > 0 ? rd.jumpSample - 1 : 0;
}

// A classic tracker that failed: it keeps its samples up to the failure, and
// the last of them stands as its end, silently.
static void committracker(int a, int I, int m, const RunData& rd) {
  const PathRecord& pr = pathRecord[I];
  const TrajectorySample& last = rd.traj[rd.saved];
  store.count[a][m] = rd.saved;
  store.endTime[a][m] = rd.saved * dt;
  const double ex = last.v[iX] - pr.xe, ey = last.v[iY] - pr.ye;
  store.endDist[a][m] = std::sqrt(ex * ex + ey * ey);
  store.limitTime[a][m] = rd.limitTime;
  store.metricsLast[a][m] = metricslast(rd, rd.saved);
}

// Writes run m of mechanism a from rd into the store: its samples, and for a
// run that ended its count, end time and end distance. A failed run prints its
// message (a classic tracker's does not: committracker); returns its count, or
// MAX, resultNotFinite or resultTooSharp when it failed.
static int commitrun(int a, int I, int m, const RunData& rd) {
  const int n = rd.saved + 1;
  std::memcpy(store.traj[m][a], rd.traj, sizeof(TrajectorySample) * n);
  if (!iscprun(runmodeof(m))) std::memcpy(store.dev[m - 2][a], rd.dev, sizeof(DeviationSample) * n);
  if (runmodeof(m) == modeStanley) std::memcpy(store.frontOffset[a], rd.frontOffset, sizeof(double) * n);
  for (int k = 0; k < n && runmodeof(m) == modePursuit; ++k)
    for (int j = 0; j < 2; ++j) store.goalPoint[a][k][j] = rd.lawPoint[k][j];
  if (runmodeof(m) == modeStanley) std::memcpy(store.frontPoint[a], rd.lawPoint, sizeof rd.lawPoint[0] * n);
  runOutcome[a][m] = rd.outcome;
  if (isclassicrun(runmodeof(m)) && !runended(rd.outcome)) {
    committracker(a, I, m, rd);
    return rd.saved;
  }
  switch (rd.outcome) {
    case runReached:
    case runLost:
      store.count[a][m] = rd.count;
      store.endTime[a][m] = rd.endTime;
      store.endDist[a][m] = rd.endDist;
      store.limitTime[a][m] = rd.limitTime;
      store.metricsLast[a][m] = metricslast(rd, rd.count);
      return rd.count;
    case runOverflow:
      std::fputs(rd.message, conOut);
      failedBlame = rd.blame;
      return MAX;
    case runNotNumber:
      std::fputs(rd.message, conOut);
      return resultNotFinite;
    case runTooSharp:
      std::fputs(rd.message, conOut);
      failedBlame = rd.blame;
      return resultTooSharp;
    case runError: return rd.saved;  // an own law's outcome only (committracker above)
    case runStopped: return resultStopped;
  }
  return MAX;
}

// Runs that often take the very stages of a run before them in the order of
// caltraj's computation (mechanism by mechanism, run by run), so that their
// reference-point searches start from the same doubles: the later run (a, m)
// takes the roots the earlier one (fromA, fromM) found (RootLog).
struct RunTwin {
  int a, m, fromA, fromM;
};
constexpr RunTwin runTwins[] = {
    // The CP runs of the 2DW1C and the 1RDW1FS both drive at V0 with
    // theta' = V0 kappa and stand on their reference point after every stage:
    // the same stages while the 1RDW1FS's steering-rate budget does not slow
    // it (all along a path of constant curvature).
    {2, modeCPV1, 0, modeCPV1},
    {2, modeCPV2, 0, modeCPV2},
    // The 2DW1C's 'D' steers by the same PI law on d and the heading as its
    // 'P'; only its curvature estimate and caster angle differ, which move
    // nothing.
    {0, modeEstimated, 0, modeKnown},
};
constexpr int runTwinCount = sizeof runTwins / sizeof runTwins[0];

// The roots of the earlier run of each twin, from caltraj's runs of the
// current path (owner: caltraj, which computes the runs one after another;
// never a worker of the batch).
static RootLog twinRoots[runTwinCount];

// The logs run m of mechanism a writes and reads in caltraj's computation.
static RootTrail twintrail(int a, int m) {
  RootTrail t{nullptr, nullptr, 0};
  for (int i = 0; i < runTwinCount; ++i) {
    const RunTwin& w = runTwins[i];
    if (w.fromA == a && w.fromM == m) t.record = &twinRoots[i];
    if (w.a == a && w.m == m) t.replay = &twinRoots[i];
  }
  return t;
}

// computes run m of mechanism a into rd in caltraj's order: an earlier twin
// writes its log, a later one reads it.
static void calruninturn(int I, int a, int m, RunData& rd) {
  const RootTrail roots = twintrail(a, m);
  if (roots.record) {
    roots.record->valid = true;
    roots.record->count = 0;
  }
  calrun(I, a, m, loopTuning, rd, roots);
}

// Sample 0 of all the runs of the set runs, recorded before the first run is
// computed, then those of runs 0..4 in the set in order up to the first that fails, and
// when none did the classic trackers in the set, whose outcome is theirs
// alone, from data; computeEach, when given (data itself), is where every run
// is computed just before it is written. Returns the result of the last of
// runs 0..4 written.
static int storeruns(int a, int I, RunData* computeEach, const RunData data[NRUN], RunSet runs,
                     FailureCommit rule = commitStops) {
  runs |= runsCP;
  // The first mechanism's runs start the twins' logs of the current path.
  if (computeEach && a == 0)
    for (RootLog& log : twinRoots) log.valid = false;
  for (int m = 0; m < NRUN; ++m) {
    if (!((runs >> m) & 1u)) continue;
    VehicleState yy;
    ReferencePoint ref;
    runstart(mainMemo, I, a + 1, m, yy, ref);
    savetraj(a, 0, m, yy, ref);
  }
  int r = 0, failed = 0;
  for (int m = 0; m < NMODE; ++m) {
    if (!((runs >> m) & 1u)) continue;
    if (computeEach) calruninturn(I, a, m, computeEach[m]);
    r = commitrun(a, I, m, data[m]);
    if (r < MAX) continue;
    if (rule == commitStops) return r;
    if (!failed) failed = r;
    committracker(a, I, m, data[m]);
  }
  if (failed) r = failed;
  for (int m = NMODE; m < NRUN; ++m) {
    if (!((runs >> m) & 1u)) continue;
    if (computeEach) calrun(I, a, m, computeEach[m]);
    commitrun(a, I, m, data[m]);
  }
  return r;
}

int caltraj(int a, int I) { return storeruns(a, I, runData[a], runData[a], runsAll); }

int caltraj(int a, int I, RunSet runs) { return storeruns(a, I, runData[a], runData[a], runs); }

int caltrajstore(int a, int I) { return storeruns(a, I, nullptr, runData[a], runsAll); }

int caltrajstore(int a, int I, const RunData data[NRUN]) { return storeruns(a, I, nullptr, data, runsAll); }

int caltrajstore(int a, int I, const RunData data[NRUN], RunSet runs) { return storeruns(a, I, nullptr, data, runs); }

int caltrajruns(int a, int I, const RunData* data, RunSet runs, FailureCommit rule) {
  return data ? storeruns(a, I, nullptr, data, runs, rule) : storeruns(a, I, runData[a], runData[a], runs, rule);
}

void caltrajone(int a, int I, int m, const RunData& rd) {
  VehicleState yy;
  ReferencePoint ref;
  runstart(mainMemo, I, a + 1, m, yy, ref);
  savetraj(a, 0, m, yy, ref);
  commitrun(a, I, m, rd);
}

void caltrajtrackers(int a, int I, const RunData data[NRUN]) {
  for (int m = NMODE; m < NRUN; ++m) {
    if (!((runsTrackers >> m) & 1u)) continue;
    VehicleState yy;
    ReferencePoint ref;
    runstart(mainMemo, I, a + 1, m, yy, ref);
    savetraj(a, 0, m, yy, ref);
    commitrun(a, I, m, data[m]);
  }
}
