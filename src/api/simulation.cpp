#include "api/simulation.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/mechanisms.h"
#include "base/decimal.h"  // shortestdecimal
#include "base/model.h"  // conOut
#include "control/scenario.h"
#include "path/curves.h"
#include "path/arclength.h"
#include "path/pathcheck.h"
#include "path/pathpoints.h"
#include "path/startoffset.h"
#include "sim/batch.h"
#include "sim/store.h"

// appends printf-formatted text to out, cut at its room.
static void addtext(SimMessages& out, const char* format, ...) {
  const int room = simTextMax - out.length;
  if (room <= 1) return;
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(out.text + out.length, room, format, ap);
  va_end(ap);
  if (n > 0) out.length += (n < room) ? n : room - 1;
}

static void cleartext(SimMessages& out) {
  out.length = 0;
  out.text[0] = '\0';
}

// Everything the engine prints on conOut during a call is caught in memory
// and handed back in the call's messages: the library writes to no stream.
struct Catch {
  FILE* saved;
  FILE* f;
  char* buf;
  size_t len;
};

static void catchbegin(Catch& c) {
  c.saved = conOut;
  c.buf = nullptr;
  c.len = 0;
  c.f = open_memstream(&c.buf, &c.len);
  if (c.f) conOut = c.f;
}

static void catchend(Catch& c, SimMessages& out) {
  conOut = c.saved;
  if (!c.f) return;
  std::fclose(c.f);
  if (c.buf && c.len) addtext(out, "%.*s", static_cast<int>(c.len), c.buf);
  std::free(c.buf);
}

// the same for the messages of a path or a run that failed: the engine's texts
// begin with the line break the dialogue prints them after; on standard error
// and in an exception a message of its own starts its first line at once.
static void catchendmessage(Catch& c, SimMessages& out) {
  conOut = c.saved;
  if (!c.f) return;
  std::fclose(c.f);
  const bool first = out.length == 0;
  const size_t from = (first && c.len > 0 && c.buf[0] == '\n') ? 1 : 0;
  if (c.buf && c.len > from) addtext(out, "%.*s", static_cast<int>(c.len - from), c.buf + from);
  std::free(c.buf);
}

// the same, leaving out the empty lines: the console's texts begin with one,
// which a message of its own on standard error does without.
static void catchendlines(Catch& c, SimMessages& out) {
  conOut = c.saved;
  if (!c.f) return;
  std::fclose(c.f);
  bool lineStart = true;
  size_t from = 0;
  for (size_t i = 0; i < c.len; ++i) {
    if (lineStart && c.buf[i] == '\n') {
      from = i + 1;
      continue;
    }
    lineStart = c.buf[i] == '\n';
    if (lineStart) {
      addtext(out, "%.*s", static_cast<int>(i + 1 - from), c.buf + from);
      from = i + 1;
    }
  }
  if (from < c.len) addtext(out, "%.*s\n", static_cast<int>(c.len - from), c.buf + from);
  std::free(c.buf);
}

// the shortest text that reads back as v (a value as the user typed it, in
// the usual case; base/decimal.h). buf holds 32 bytes.
static const char* shortest(double v, char* buf) { return shortestdecimal(v, buf); }

// the text a refusal names a value v by: typed, as the user typed it, when the
// settings hold it; else the shortest text that reads back as v. buf holds 32 bytes.
static const char* named(const char* typed, double v, char* buf) { return typed ? typed : shortest(v, buf); }

// the typed text of entry v of a list of texts (null: none typed).
static const char* typedentry(const char* const* list, int v) { return list ? list[v] : nullptr; }

// The natural frequencies the feedback loop is designed for [Hz], as the
// dialogue's prompt gives them.
constexpr double fnDesignLow = 0.2, fnDesignHigh = 4.0;

static bool fninrange(double fn) { return fn >= fnDesignLow && fn <= fnDesignHigh; }

void simfnwarning(const SimSettings& s, SimMessages& out) {
  int outside = 0, first = -1;
  for (int v = 0; v < s.fnCount; ++v) {
    if (fninrange(s.fn[v])) continue;
    if (first < 0) first = v;
    ++outside;
  }
  if (outside == 0) return;
  // The fn with every digit it needs: 4.0000001 rounded to %g's "4" would seem
  // to lie within the range the line says it is outside.
  char fn[shortestMax];
  shortestdecimal(s.fn[first], fn);
  if (s.fnCount == 1)
    addtext(out, "%s: warning: fn=%s Hz is outside %g-%g Hz, the range the loop is designed for\n", s.program,
            fn, fnDesignLow, fnDesignHigh);
  else
    addtext(out, "%s: warning: %d of the %d fn values (the first fn=%s Hz) are outside %g-%g Hz, "
            "the range the loop is designed for\n", s.program, outside, s.fnCount, fn, fnDesignLow,
            fnDesignHigh);
}

// Why a path could not be computed.
enum Failure {
  failTooLong = 0,    // refused by the length check
  failOverflow = 1,   // a run needs more samples than the store holds
  failNotFinite = 2,  // a run's state stopped being a finite number
  failTooSharp = 3,   // a CP run could not follow the path with the integration step
};

// adds, after the Japanese message, one English line saying what to change;
// nothing when the messages are in English already.
static void explain(SimMessages& out, const char* program, Failure why, int I, double fn) {
  if (language == langEn) return;
  const PathRecord& pr = pathRecord[I];
  switch (why) {
    case failTooLong:
      if (!(std::fabs(pr.uf) <= ufLimit))
        addtext(out, "%s: path %d ends at the parameter %g, beyond %g: choose fewer "
                "turns or waves, or smaller constants, for a shorter path.\n", program, I, pr.uf, ufLimit);
      else if (std::isfinite(pr.sf) && pr.sf > 0.0)
        addtext(out, "%s: path %d is %.1f m long, longer than the %g m a run can store: "
                "choose smaller constants for a shorter path.\n", program, I, pr.sf, smax);
      else if (std::isfinite(pr.sf))
        addtext(out, "%s: path %d has a length of %g m, nothing a run can follow: "
                "choose larger lengths, turns or waves.\n", program, I, pr.sf);
      else
        addtext(out, "%s: the length of path %d is not a finite number: choose other constants.\n", program, I);
      return;
    case failOverflow:
      if (fitsfarwithin(I)) {
        addtext(out, "%s: a run on path %d (%.3g m long) did not reach the end within %d "
                "samples: the vehicle lost the path", program, I, pr.sf, MAX);
        if (fninrange(fn))
          addtext(out, ".\n");
        else
          addtext(out, ", or fn=%g Hz is far outside %g-%g Hz.\n", fn, fnDesignLow, fnDesignHigh);
        return;
      }
      addtext(out, "%s: a run on path %d needs more than %d samples (%g s; at %g m/s "
              "that is %g m): choose smaller constants for a shorter path.\n", program, I, MAX, MAX * dt,
              V2, MAX * dt * V2);
      return;
    case failNotFinite:
      addtext(out, "%s: a run on path %d at fn=%g Hz stopped being a finite number: "
              "choose an fn nearer 0.2 to 4 Hz, or other path constants.\n", program, I, fn);
      return;
    case failTooSharp:
      addtext(out, "%s: path %d is too sharp for the 5 ms step: make it longer or gentler.\n", program, I);
      return;
  }
}

int simshown(unsigned schemes, int m) { return iscprun(runmodeof(m)) || ((schemes >> m) & 1u); }

const char* simoutcomeword(RunOutcome o) {
  switch (o) {
    case runReached: return "reached";
    case runLost: return "lost";
    case runOverflow: return "overflow";
    case runNotNumber: return "not_a_number";
    case runTooSharp: return "too_sharp";  // a CP run's outcome only
    case runError: return "error";         // an own law's outcome only
    case runStopped: return "stopped";     // a run its caller stopped (simstop)
  }
  return "";
}

SimStatus simloadpoints(const SimSettings& s, SimMessages& out) {
  cleartext(out);
  language = s.lang;  // a refused file is said in the call's language
  if (!s.pointsFile) {
    clearpoints();
    return simOk;
  }
  Catch c;
  catchbegin(c);
  const int loaded = loadpoints(s.pointsFile, conOut);
  catchend(c, out);
  return loaded ? simOk : simRefused;
}

SimStatus simcheck(const SimSettings& s, SimMessages& out) {
  cleartext(out);
  language = s.lang;
  if (s.I == pointsFamilyI && !pointsloaded()) {
    addtext(out, "%s: path %d needs a points file: its points are the path\n", s.program, s.I);
    return simRefused;
  }
  if (s.I < 0 || s.I >= NPATH || !pathfamily(s.I)) {
    addtext(out, "%s: path %d is not a path number\n", s.program, s.I);
    return simRefused;
  }
  if (s.paramCount != pathconstantcount(s.I)) {
    addtext(out, "%s: path %d needs %d constants, not %d\n", s.program, s.I, pathconstantcount(s.I),
            s.paramCount);
    return simRefused;
  }
  if (!s.fn || s.fnCount < 1 || s.fnCount > simValuesMax) {
    addtext(out, "%s: a study has 1 to %d fn values, not %d\n", s.program, simValuesMax, s.fnCount);
    return simRefused;
  }
  if (s.schemes == 0 || (s.schemes & ~(plotAllSchemes | runsOwnLaw)) != 0) {
    addtext(out, "%s: the schemes need a list of P,d,D,pursuit,stanley,own, or all\n", s.program);
    return simRefused;
  }
  if ((s.schemes & runsOwnLaw) && !s.law.f) {
    addtext(out, "%s: the scheme own needs a law\n", s.program);
    return simRefused;
  }
  if (s.lawPeriod != 0.0 && !ownperiodsteps(s.lawPeriod, dt / NSUB)) {
    char period[32];
    addtext(out, "%s: period %s s refused: a law's period must be a multiple of the 5 ms step from 0.005 to 1 s\n",
            s.program, shortest(s.lawPeriod, period));
    return simRefused;
  }
  if (s.lawPeriod != 0.0 && !s.law.f) {
    char period[32];
    addtext(out, "%s: period %s s refused: the period is the own law's, and no law is given\n", s.program,
            shortest(s.lawPeriod, period));
    return simRefused;
  }
  if (!(std::isfinite(s.lookahead) && s.lookahead >= 0.0)) {
    addtext(out, "%s: the look-ahead needs a distance above 0 [m]\n", s.program);
    return simRefused;
  }
  if (!(std::isfinite(s.stanleyGain) && s.stanleyGain >= 0.0)) {
    addtext(out, "%s: Stanley's gain needs a value above 0 [1/s]\n", s.program);
    return simRefused;
  }
  if (s.threads < 0) {
    addtext(out, "%s: the threads need a whole number >= 1\n", s.program);
    return simRefused;
  }
  const SimTyped none;
  const SimTyped& typed = s.typed ? *s.typed : none;
  char b0[32], b1[32], b2[32];
  const SensorVerdict sv = sensorverdict(s.delayMs, s.sigmaD, s.sigmaPsiDeg);
  if (sv == sensorDelayRange || sv == sensorDelayStep) {
    addtext(out, "%s: --delay %s refused: %s\n", s.program, named(typed.delay, s.delayMs, b0), sensorverdicttext(sv));
    return simRefused;
  }
  if (sv != sensorOk) {
    addtext(out, "%s: --noise %s,%s refused: %s\n", s.program, named(typed.noise[0], s.sigmaD, b0),
            named(typed.noise[1], s.sigmaPsiDeg, b1), sensorverdicttext(sv));
    return simRefused;
  }
  if (s.study != simStudyFn && (s.fnCount != 1 || !s.values || s.valueCount < 1 || s.valueCount > simValuesMax)) {
    addtext(out, "%s: a study of %s has one fn and 1 to %d values\n", s.program, simstudyname(s.study), simValuesMax);
    return simRefused;
  }
  const VehicleVerdict vv = vehicleverdict(s.vehicle.Lw, s.vehicle.V1, s.vehicle.V2);
  if (vv != vehicleOk) {
    addtext(out, "%s: the vehicle Lw=%s V1=%s V2=%s is refused: %s\n", s.program, shortest(s.vehicle.Lw, b0),
            shortest(s.vehicle.V1, b1), shortest(s.vehicle.V2, b2), vehicleverdicttext(vv));
    return simRefused;
  }
  // The vehicle first: the length limit and the path's start steering follow it.
  vehicle = s.vehicle;
  pathdefaults();
  pathParams.I = s.I;
  for (int j = 0; j < s.paramCount; ++j) *pathconstant(s.I, j) = s.params[j];
  for (int j = 0; j < s.paramCount; ++j) {
    const ConstantVerdict v = pathconstantverdict(s.I, j);
    if (v != constOk) {
      addtext(out, "%s: path %d constant %s=%s refused: %s\n", s.program, s.I, pathconstantname(s.I, j),
              named(typed.params[j], s.params[j], b0), verdicttext(v));
      return simRefused;
    }
  }
  // Every value is checked before the first is computed.
  for (int v = 0; v < s.fnCount; ++v) {
    const FnVerdict fv = fnverdict(s.fn[v]);
    if (fv != fnOk) {
      addtext(out, "%s: fn=%s refused: %s\n", s.program, named(typedentry(typed.fn, v), s.fn[v], b0),
              fnverdicttext(fv));
      return simRefused;
    }
  }
  return simOk;
}

// adds what to change in the points file that gives path 5 the failure why.
static void explainpoints(SimMessages& out, const char* program, Failure why) {
  const char* name = pathPoints.name;
  const PathRecord& pr = pathRecord[pointsFamilyI];
  switch (why) {
    case failTooLong:
      switch (measurelength(pointsFamilyI)) {
        case lengthOk: return;
        case lengthUfTooLarge:
          addtext(out, "%s: %.200s: the points span %.10g m in x, more than the %g m a path may: give fewer "
                  "points, over a shorter stretch of x.\n", program, name, pr.uf, ufLimit);
          return;
        case lengthNotPositive:
          addtext(out, "%s: %.200s: the path through the points has a length of %g m, nothing a run can "
                  "follow: give points further apart.\n", program, name, pr.sf);
          return;
        case lengthTooLong:
          addtext(out, "%s: %.200s: the path through the points is %.1f m long, longer than the %g m a run can "
                  "store: give fewer or gentler points, over a shorter stretch of x.\n", program, name, pr.sf, smax);
          return;
      }
      return;
    case failOverflow:
      addtext(out, "%s: %.200s: a run did not reach the last point within %d samples: give fewer or gentler "
              "points, or a longer spacing.\n", program, name, MAX);
      return;
    case failNotFinite:
      addtext(out, "%s: %.200s: a run stopped being a finite number: give fewer or gentler points, or a longer "
              "spacing.\n", program, name);
      return;
    case failTooSharp:
      addtext(out, "%s: %.200s: the path through the points bends too sharply for the 5 ms step: give fewer or "
              "gentler points, or a longer spacing.\n", program, name);
      return;
  }
}

SimStatus simsetpath(const SimSettings& s, SimMessages& out) {
  cleartext(out);
  if (s.I == pointsFamilyI) {
    // a points file gets its own advice, on lines of their own
    setpath(s.I, lengthQuiet);
    if (measurelength(s.I) == lengthOk) return simOk;
    explainpoints(out, s.program, failTooLong);
    return simFailed;
  }
  Catch c;
  catchbegin(c);
  // setpath measures the path quietly; its verdict is printed once, by the check below.
  setpath(s.I, lengthQuiet);
  const int accepted = checklength(s.I);
  if (!accepted) std::fputc('\n', conOut);
  catchendmessage(c, out);
  if (accepted) return simOk;
  explain(out, s.program, failTooLong, s.I, s.fn ? s.fn[0] : 0.0);
  return simFailed;
}

SimStatus simscenario(const SimSettings& s, SimMessages& out) {
  cleartext(out);
  scenario = scenarioDefaults;
  const SimTyped none;
  const SimTyped& typed = s.typed ? *s.typed : none;
  char b0[32], b1[32];
  if (s.steerMaxSet && !steermaxvalid(s.steerMaxDeg)) {
    addtext(out, "%s: --steer-max %s refused: it must be from %g to %g deg\n", s.program,
            named(typed.steerMax, s.steerMaxDeg, b0), steerMaxLow, steerMaxHigh);
    return simRefused;
  }
  if (s.steerMaxSet) setsteermax(s.steerMaxDeg);
  if (s.steerRateSet && !steerratevalid(s.steerRateDegPerS)) {
    addtext(out, "%s: --steer-rate-max %s refused: it must be from %g to %g deg/s\n", s.program,
            named(typed.steerRate, s.steerRateDegPerS, b0), steerRateLow, steerRateHigh);
    return simRefused;
  }
  if (s.steerRateSet) setsteerrate(s.steerRateDegPerS);
  if (!s.offsetSet) return simOk;
  const OffsetVerdict ov = offsetverdict(s.I, s.d0, s.psi0Deg);
  if (ov != offsetOk) {
    addtext(out, "%s: --offset %s,%s refused on path %d: %s\n", s.program, named(typed.offset[0], s.d0, b0),
            named(typed.offset[1], s.psi0Deg, b1), s.I, offsetverdicttext(ov));
    return simRefused;
  }
  setoffset(s.d0, s.psi0Deg);
  return simOk;
}

// max |d| and rms d of a feedback run over its deviation samples up to the
// last before its reference point first jumped (all of them when it never
// did): after the jump d is measured from another part of the path.
static void deviationstats(int a, int m, double& maxAbs, double& rms) {
  maxAbs = 0.0;
  rms = 0.0;
  if (iscprun(runmodeof(m))) return;
  const int c = store.metricsLast[a][m];
  double sum = 0.0;
  for (int k = 0; k <= c; ++k) {
    const double d = store.dev[m - 2][a][k].v[iD];
    if (std::fabs(d) > maxAbs) maxAbs = std::fabs(d);
    sum += d * d;
  }
  rms = std::sqrt(sum / (c + 1));
}

// |d| under this counts as settled [m].
constexpr double settleBand = 0.05;

// the time after which |d| of a feedback run stays under settleBand: 0 when it
// always is, -1 when its last sample is not or the run lost the path.
static double settletime(int a, int m) {
  if (iscprun(runmodeof(m)) || runOutcome[a][m] == runLost) return -1.0;
  const int c = store.count[a][m];
  int last = -1;  // the last sample outside the band
  for (int k = 0; k <= c; ++k)
    if (!(std::fabs(store.dev[m - 2][a][k].v[iD]) < settleBand)) last = k;
  if (last == c) return -1.0;
  if (last < 0) return 0.0;
  return (last + 1 == c) ? store.endTime[a][m] : (last + 1) * dt;
}

// keeps the summary, outcomes and tuning of one value from the store as the batch left it.
static void keepvalue(SimValue& sv, double fn, const LoopTuning& tune, RunSet runs) {
  StudyPoint& p = sv.point;
  p.fn = fn;
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NRUN; ++m) {
      RunSummary& rs = p.run[a][m];
      if (!((runs >> m) & 1u)) {
        rs = RunSummary{0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, false};
        sv.outcome[a][m] = runReached;
        continue;
      }
      rs.count = store.count[a][m];
      rs.endTime = store.endTime[a][m];
      rs.endDist = store.endDist[a][m];
      deviationstats(a, m, rs.maxAbsD, rs.rmsD);
      rs.limitTime = store.limitTime[a][m];
      rs.settleTime = settletime(a, m);
      rs.lost = runOutcome[a][m] == runLost;
      sv.outcome[a][m] = runOutcome[a][m];
    }
  }
  sv.tune = tune;
}

// --- the study's settings -------------------------------------------------------

namespace {

struct StudyRow {
  SimStudy study;
  const char* name;
  StudyAxis axis;
  bool ownTuning;  // part of a run's LoopTuning: the values share the pool; else a global setting
};

const StudyRow studyRows[simStudyCount] = {
    {simStudyFn, "fn", fnAxis, true},
    {simStudyDelay, "delay", {"delay \u03c4 [ms]", "\u03c4", "ms", "delay", 0.0}, true},
    {simStudyNoiseD, "noise-d", {"noise \u03c3d [m]", "\u03c3d", "m", "noise-d", 0.0}, true},
    {simStudyNoisePsi, "noise-psi", {"noise \u03c3\u03c8 [deg]", "\u03c3\u03c8", "deg", "noise-psi", 0.0}, true},
    {simStudyLookahead, "lookahead", {"look-ahead Ld [m]", "Ld", "m", "lookahead", 0.0}, true},
    {simStudyStanley, "stanley-gain", {"Stanley gain k [1/s]", "k", "1/s", "stanley-gain", 0.0}, true},
    {simStudyOffsetD, "offset-d", {"initial offset d0 [m]", "d0", "m", "offset-d", 0.0}, false},
    {simStudyOffsetPsi, "offset-psi", {"initial heading offset \u03c80 [deg]", "\u03c80", "deg", "offset-psi", 0.0},
     false},
    {simStudySteerMax, "steer-max", {"steering angle limit \u03c6max [deg]", "\u03c6max", "deg", "steer-max", 0.0},
     false},
    {simStudySteerRate, "steer-rate-max",
     {"steering rate limit [deg/s]", "\u03c6\u0307max", "deg/s", "steer-rate-max", 0.0}, false},
    {simStudyWheelbase, "wheelbase", {"wheel base Lw [m]", "Lw", "m", "wheelbase", 0.0}, false},
    {simStudySpeed, "speed", {"speed V1 [m/s] (V2 at the same ratio)", "V1", "m/s", "speed", 0.0}, false},
    {simStudySeed, "seed", {"seed of the noise", "seed", "", "seed", 0.0}, true},
};

const StudyRow& studyrow(SimStudy st) { return studyRows[st]; }

}  // namespace

const char* simstudyname(SimStudy st) { return studyrow(st).name; }

int simstudyof(const char* name, SimStudy& st) {
  for (const StudyRow& r : studyRows)
    if (std::strcmp(r.name, name) == 0) {
      st = r.study;
      return 1;
    }
  return 0;
}

StudyAxis simstudyaxis(SimStudy st) { return studyrow(st).axis; }

int simstudyown(SimStudy st) { return studyrow(st).ownTuning ? 1 : 0; }

static bool isgrid(const SimSettings& s) { return s.study2 != simStudyFn; }

int simsecondcount(const SimSettings& s) { return isgrid(s) ? s.valueCount2 : 1; }

static int firstcount(const SimSettings& s) { return s.study == simStudyFn ? s.fnCount : s.valueCount; }

int simvaluecount(const SimSettings& s) { return firstcount(s) * simsecondcount(s); }

double simvalue(const SimSettings& s, int v) {
  const int i = v / simsecondcount(s);
  return s.study == simStudyFn ? s.fn[i] : s.values[i];
}

double simvalue2(const SimSettings& s, int v) { return isgrid(s) ? s.values2[v % s.valueCount2] : 0.0; }

// the sensor of the settings.
static SensorModel settingssensor(const SimSettings& s) {
  SensorModel m = perfectSensor;
  setsensor(m, s.delayMs, s.sigmaD, s.sigmaPsiDeg);
  m.seed = s.seed;
  return m;
}

// checks value x of the study's setting st on the path and with the settings
// s, typed as the text typed (null: none); 1, or 0 with the message.
static int studyvalueok(const SimSettings& s, SimStudy st, double x, const char* typed, SimMessages& out) {
  const char* why = nullptr;
  char buf[200];
  switch (st) {
    case simStudyFn: return 1;  // simcheck checked every fn
    case simStudyDelay:
    case simStudyNoiseD:
    case simStudyNoisePsi: {
      const SensorVerdict sv = sensorverdict(st == simStudyDelay ? x : s.delayMs,
                                             st == simStudyNoiseD ? x : s.sigmaD,
                                             st == simStudyNoisePsi ? x : s.sigmaPsiDeg);
      if (sv != sensorOk) why = sensorverdicttext(sv);
      break;
    }
    case simStudyLookahead:
    case simStudyStanley:
      if (!(std::isfinite(x) && x > 0.0)) why = "it must be a number above 0";
      break;
    case simStudyOffsetD:
    case simStudyOffsetPsi: {
      const OffsetVerdict ov = offsetverdict(s.I, st == simStudyOffsetD ? x : (s.offsetSet ? s.d0 : 0.0),
                                             st == simStudyOffsetPsi ? x : (s.offsetSet ? s.psi0Deg : 0.0));
      if (ov != offsetOk) why = offsetverdicttext(ov);
      break;
    }
    case simStudySteerMax:
      if (!steermaxvalid(x)) {
        std::snprintf(buf, sizeof buf, "it must be from %g to %g deg", steerMaxLow, steerMaxHigh);
        why = buf;
      }
      break;
    case simStudySteerRate:
      if (!steerratevalid(x)) {
        std::snprintf(buf, sizeof buf, "it must be from %g to %g deg/s", steerRateLow, steerRateHigh);
        why = buf;
      }
      break;
    case simStudyWheelbase:
    case simStudySpeed: {
      const Vehicle& ve = s.vehicle;
      const double V2 = x * (ve.V2 / ve.V1);
      const VehicleVerdict vv = st == simStudyWheelbase ? vehicleverdict(x, ve.V1, ve.V2)
                                                       : vehicleverdict(ve.Lw, x, V2);
      if (vv == vehicleSpeedRange && st == simStudySpeed && vehicleverdict(ve.Lw, x, x) == vehicleOk) {
        // V1 itself is in its range: V2, which follows it, is not
        char b0[32], b1[32];
        std::snprintf(buf, sizeof buf, "V2 = %s m/s, at the ratio V2/V1 = %s of the speeds, must be from %g to %g m/s",
                      shortest(V2, b0), shortest(ve.V2 / ve.V1, b1), speedLow, speedHigh);
        why = buf;
      } else if (vv != vehicleOk) {
        why = vehicleverdicttext(vv);
      } else if (st == simStudySpeed && !(pathRecord[s.I].sf <= x * MAX * dt)) {
        std::snprintf(buf, sizeof buf, "path %d is longer than the %g m a run at V1 = %g m/s can store", s.I,
                      x * MAX * dt, x);
        why = buf;
      }
      break;
    }
    case simStudySeed:
      if (!(x >= 0.0 && x <= simSeedMax && x == std::floor(x))) why = "a seed is a whole number from 0 to 2^53";
      break;
  }
  if (!why) return 1;
  char text[32];
  addtext(out, "%s: --study %s=%s refused: %s\n", s.program, simstudyname(st), named(typed, x, text), why);
  return 0;
}

// The run mode whose law alone reads a study's setting, or -1 when the
// program's own schemes read it too (or it is no run's tuning).
static int studyreader(SimStudy st) {
  switch (st) {
    case simStudyLookahead: return modePursuit;
    case simStudyStanley: return modeStanley;
    case simStudyFn:
    case simStudyDelay:
    case simStudyNoiseD:
    case simStudyNoisePsi:
    case simStudyOffsetD:
    case simStudyOffsetPsi:
    case simStudySteerMax:
    case simStudySteerRate:
    case simStudyWheelbase:
    case simStudySpeed:
    case simStudySeed: return -1;
  }
  return -1;
}

// 1 when a run the settings compute reads the studied setting st; else 0
// with the message: its values would all give the same runs.
static int studyread(const SimSettings& s, SimStudy st, SimMessages& out) {
  const int reader = studyreader(st);
  if (reader < 0 || (((s.schemes | s.alsoRuns) >> reader) & 1u)) return 1;
  const bool pursuit = reader == modePursuit;
  addtext(out, "%s: --study %s= refused: only %s reads it, and the schemes leave it out: add %s to them\n",
          s.program, simstudyname(st), pursuit ? "pure pursuit" : "Stanley", pursuit ? "pursuit" : "stanley");
  return 0;
}

// sets value x of a setting of a run's own tuning into tune.
static void studytuning(SimStudy st, double x, LoopTuning& tune) {
  SensorModel& m = tune.sensor;
  switch (st) {
    case simStudyDelay: setsensor(m, x, m.sigmaD, m.sigmaPsiDeg); return;
    case simStudyNoiseD: setsensor(m, sensordelayms(m), x, m.sigmaPsiDeg); return;
    case simStudyNoisePsi: setsensor(m, sensordelayms(m), m.sigmaD, x); return;
    case simStudyLookahead: tune.lookAhead = x; return;
    case simStudyStanley: tune.stanleyGain = x; return;
    case simStudySeed: m.seed = static_cast<std::uint64_t>(x); return;
    case simStudyFn:
    case simStudyOffsetD:
    case simStudyOffsetPsi:
    case simStudySteerMax:
    case simStudySteerRate:
    case simStudyWheelbase:
    case simStudySpeed: return;  // fn is the tuning's own; the others are global
  }
}

// the tuning of value v of the study: the gains of its fn with the trackers'
// tuning of the settings, then the studied settings of a run's own.
static LoopTuning tunevalue(const SimSettings& s, int v) {
  setloop(s.study == simStudyFn ? simvalue(s, v) : s.fn[0]);
  if (s.lookahead > 0.0) lookAhead = s.lookahead;
  if (s.stanleyGain > 0.0) stanleyGain = s.stanleyGain;
  LoopTuning tune = loopTuning;
  studytuning(s.study, simvalue(s, v), tune);
  if (isgrid(s)) studytuning(s.study2, simvalue2(s, v), tune);
  return tune;
}

// sets the global settings of value v of the study (the scenario, or the
// vehicle with the path set up again for it), those not studied from the
// settings s. 1, or 0 when the path is then refused by its length (the
// message printed on conOut).
static int studyglobals(const SimSettings& s, int v) {
  double d0 = s.offsetSet ? s.d0 : 0.0, psi0 = s.offsetSet ? s.psi0Deg : 0.0;
  bool offset = false, moved = false;
  Vehicle veh = s.vehicle;
  const SimStudy st[2] = {s.study, s.study2};
  const double x[2] = {simvalue(s, v), simvalue2(s, v)};
  for (int k = 0; k < (isgrid(s) ? 2 : 1); ++k) {
    switch (st[k]) {
      case simStudyOffsetD: d0 = x[k]; offset = true; break;
      case simStudyOffsetPsi: psi0 = x[k]; offset = true; break;
      case simStudySteerMax: setsteermax(x[k]); break;
      case simStudySteerRate: setsteerrate(x[k]); break;
      case simStudyWheelbase: veh.Lw = x[k]; moved = true; break;
      case simStudySpeed:
        veh.V1 = x[k];
        veh.V2 = x[k] * (s.vehicle.V2 / s.vehicle.V1);
        moved = true;
        break;
      case simStudyFn:
      case simStudyDelay:
      case simStudyNoiseD:
      case simStudyNoisePsi:
      case simStudyLookahead:
      case simStudyStanley:
      case simStudySeed: break;
    }
  }
  if (moved) {
    vehicle = veh;
    smax = V1 * MAX * dt;
    setpath(s.I, lengthQuiet);
    if (!checklength(s.I)) return 0;
  }
  if (offset) setoffset(d0, psi0);
  return 1;
}

// The tunings of one study's values (owner: simrun, for the length of its
// call: allocated there for the values of that call).
static std::unique_ptr<LoopTuning[]> studyTunes;
// The own law's run being computed (owner: simrun's commit of a value).
static RunData ownRun;

// What the commit of each value of a study needs and tells.
struct StudyCall {
  const SimSettings* s;
  SimValue* values;
  SimTake take;
  void* context;
  bool failed;
  Failure why;
  double whyFn;
  bool stopped;
  RunSet runs;  // the runs computed
  int first;    // the study's index of the value the batch calls 0 (values of a global setting apart)
  char cause[causeLineMax];  // the English line naming the settings of the value that failed, or ""
  bool goOn;    // a value that fails is kept and the study goes on (a study of several values)
  Catch* capture;     // the engine's text, caught value by value when goOn
  SimMessages* out;   // where a kept value's text and a failed value's warning go
};

// How the warnings name a run mode.
static const char* const modeNames[NRUN] = {"CP at V1", "CP at V2", "P", "d", "D", "pursuit", "stanley", "own"};

// adds setting st's value x to a warning: "delay=800 ms".
static void addvaluetext(SimMessages& out, SimStudy st, double x) {
  const char* unit = studyrow(st).axis.unit;
  addtext(out, "%s=%.10g%s%s", simstudyname(st), x, *unit ? " " : "", unit);
}

// the warning of value v of a study that failed: the value, its first failed
// run in the order of the commit and why.
static void warnfailed(const StudyCall& c, int v, SimMessages& out) {
  const SimSettings& s = *c.s;
  addtext(out, "%s: warning: ", s.program);
  addvaluetext(out, s.study, simvalue(s, v));
  if (isgrid(s)) {
    addtext(out, ", ");
    addvaluetext(out, s.study2, simvalue2(s, v));
  } else if (s.study != simStudyFn) {
    addtext(out, " (fn=%.10g Hz)", s.fn[0]);
  }
  addtext(out, " could not be computed: ");
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NMODE; ++m) {
      const RunOutcome o = runOutcome[a][m];
      if (!((c.runs >> m) & 1u) || runended(o) || o == runError) continue;
      addtext(out, "run %d (%s) of the %s ", m, modeNames[m], mechanismrow(a + 1).name);
      switch (o) {
        case runOverflow: {
          // the run's speed and the time the path takes at it, beside the store's room
          const double speed = m == modeCPV1 || m == modeKnown || m == modeEstimated ? V1 : V2;
          addtext(out, "did not reach the end within %d samples (%g s", MAX, MAX * dt);
          if (!fitsfarwithin(s.I))
            addtext(out, "; the %.3g m path takes %.3g s of them at %g m/s", pathRecord[s.I].sf,
                    pathRecord[s.I].sf / speed, speed);
          addtext(out, ")");
          break;
        }
        case runNotNumber: addtext(out, "stopped being a finite number"); break;
        case runTooSharp: addtext(out, "could not follow the path with the 5 ms step"); break;
        case runReached:
        case runLost:
        case runError:
        case runStopped: break;
      }
      if (failedBlame != blameNone) addtext(out, " (a set steering limit held it back)");
      if (c.cause[0] != '\0') addtext(out, " (%s)", c.cause);
      addtext(out, "; its rows have the outcome %s\n", simoutcomeword(o));
      return;
    }
  addtext(out, "a run failed\n");
}

// ends the catch of the engine's text of the value just committed: kept in
// the call's messages, or dropped for a value that failed (its warning says
// why instead); then catches the next value's.
static void nextcapture(StudyCall& c, bool failedValue) {
  if (failedValue) {
    SimMessages dropped;
    dropped.length = 0;
    catchend(*c.capture, dropped);
  } else if (c.s->I == pointsFamilyI) {
    catchendlines(*c.capture, *c.out);
  } else {
    catchend(*c.capture, *c.out);
  }
  catchbegin(*c.capture);
}

// keeps a run's message as a line of its own: the console's texts open with an
// empty line and end with a line break, which a message alone does without.
static void keepmessage(char (&kept)[runMessageMax], const char* message) {
  while (*message == '\n') ++message;
  copytext(kept, sizeof kept, message);
  size_t n = std::strlen(kept);
  while (n > 0 && kept[n - 1] == '\n') kept[--n] = '\0';
}

static int commitvalue(int batchValue, int result, void* context) {
  StudyCall& c = *static_cast<StudyCall*>(context);
  const int v = c.first + batchValue;
  if (stopRuns.load()) {
    c.stopped = true;
    return 0;
  }
  SimValue& sv = c.values[v];
  const bool failedValue = result >= MAX;
  // the settings of a value that failed, while the vehicle and the scenario are still its own
  c.cause[0] = '\0';
  if (failedValue && result != resultTooSharp && failedBlame == blameNone)
    settingscause(studyTunes[v], langEn, c.cause, sizeof c.cause);
  if (failedValue && !c.goOn) {
    std::fputc('\n', conOut);  // ends the batch's last message
    c.failed = true;
    c.why = (result == resultNotFinite) ? failNotFinite : (result == resultTooSharp) ? failTooSharp : failOverflow;
    c.whyFn = c.s->study == simStudyFn ? simvalue(*c.s, v) : c.s->fn[0];
    return 0;
  }
  // the warning of a value that failed, from its runs' outcomes as the batch left them
  SimMessages warning;
  cleartext(warning);
  if (failedValue) warnfailed(c, v, warning);
  for (int a = 0; a < NAGV; ++a) sv.lawMessage[a][0] = '\0';
  if (c.runs & runsOwnLaw) {
    // the own law's runs of this value, on this thread, after the others
    for (int a = 0; a < NAGV; ++a) {
      calrun(c.s->I, a, modeOwn, studyTunes[v], ownRun);
      caltrajone(a, c.s->I, modeOwn, ownRun);
      keepmessage(sv.lawMessage[a], ownRun.message);
    }
    if (stopRuns.load()) {
      c.stopped = true;
      return 0;
    }
  }
  keepvalue(sv, simvalue(*c.s, v), studyTunes[v], c.runs);
  sv.second = simvalue2(*c.s, v);
  sv.failed = failedValue;
  if (c.goOn) {
    nextcapture(c, failedValue);
    addtext(*c.out, "%s", warning.text);
  }
  if (c.take && !c.take(v, c.context)) {
    c.stopped = true;
    return 0;
  }
  return 1;
}

// checks the study's own rules: a grid's two settings and their counts, the
// seeds' noise, every value. 1, or 0 with the message.
static int studyok(const SimSettings& s, SimMessages& out) {
  if (isgrid(s)) {
    if (s.study2 == s.study || !s.values2 || s.valueCount2 < 1 || s.valueCount2 > simValuesMax) {
      addtext(out, "%s: a grid has two different settings, each of 1 to %d values\n", s.program, simValuesMax);
      return 0;
    }
    if (static_cast<double>(firstcount(s)) * s.valueCount2 > simGridMax) {
      addtext(out, "%s: a grid of %d x %d values is more than the %d it may have\n", s.program, firstcount(s),
              s.valueCount2, simGridMax);
      return 0;
    }
  }
  if ((s.study == simStudySeed || s.study2 == simStudySeed) && s.sigmaD == 0.0 && s.sigmaPsiDeg == 0.0) {
    addtext(out, "%s: --study seed= refused: without --noise every seed gives the same runs\n", s.program);
    return 0;
  }
  // a study of a setting no run computed reads would give the same runs at every value
  if (!studyread(s, s.study, out) || (isgrid(s) && !studyread(s, s.study2, out))) return 0;
  const SimTyped* t = s.typed;
  const int n1 = firstcount(s), n2 = simsecondcount(s);
  for (int i = 0; i < n1; ++i)
    if (!studyvalueok(s, s.study, simvalue(s, i * n2),
                      t ? typedentry(s.study == simStudyFn ? t->fn : t->values, i) : nullptr, out))
      return 0;
  for (int j = 0; j < n2 && isgrid(s); ++j)
    if (!studyvalueok(s, s.study2, s.values2[j], t ? typedentry(t->values2, j) : nullptr, out)) return 0;
  return 1;
}

SimStatus simrun(const SimSettings& s, SimValue values[], SimTake take, void* context, SimMessages& out) {
  cleartext(out);
  if (!studyok(s, out)) return simRefused;
  const int n = simvaluecount(s), n2 = simsecondcount(s);
  // The sensor of the settings is the loop's: the reports and titles name it.
  loopTuning.sensor = settingssensor(s);
  studyTunes.reset(new LoopTuning[n]);
  const int threads = s.threads > 0 ? (s.threads > threadsMax ? threadsMax : s.threads)
                      : batchThreads > 0 ? batchThreads : defaultthreads();
  const RunSet runs = runsCP | s.schemes | s.alsoRuns;
  Catch c;
  StudyCall call{&s, values, take, context, false, failTooLong, 0.0, false, runs, 0, "", n > 1, &c, &out};
  ownLaw = s.law;
  ownLaw.periodSteps = s.lawPeriod != 0.0 ? ownperiodsteps(s.lawPeriod, dt / NSUB) : 0;
  // The values that share the pool: all of them when both settings are a
  // run's own; each first value's row of seconds when only the second is;
  // one at a time when the second is global (each pair sets it anew).
  const bool own1 = simstudyown(s.study), own2 = !isgrid(s) || simstudyown(s.study2);
  const int group = own1 && own2 ? n : own2 ? n2 : 1;
  const FailureCommit rule = call.goOn ? commitGoesOn : commitStops;
  catchbegin(c);
  bool refusedPath = false;
  for (int first = 0; first < n && !call.failed && !call.stopped; first += group) {
    if (!studyglobals(s, first)) {
      std::fputc('\n', conOut);
      refusedPath = true;
      break;
    }
    // the gains follow the vehicle of the global settings just set
    for (int v = first; v < first + group; ++v) studyTunes[v] = tunevalue(s, v);
    call.first = first;
    calstudy(s.I, &studyTunes[first], group, threads, commitvalue, &call, runs & ~runsOwnLaw, rule);
  }
  if (!(own1 && own2)) {
    // the settings' own global settings again
    vehicle = s.vehicle;
    if (s.study == simStudyWheelbase || s.study == simStudySpeed || s.study2 == simStudyWheelbase ||
        s.study2 == simStudySpeed) {
      smax = V1 * MAX * dt;
      setpath(s.I, lengthQuiet);
    }
    SimMessages ignored;
    simscenario(s, ignored);
  }
  if (refusedPath) {
    catchendmessage(c, out);  // the length message
    explain(out, s.program, failTooLong, s.I, s.fn[0]);
    return simFailed;
  }
  if (s.I == pointsFamilyI)
    catchendlines(c, out);
  else
    catchendmessage(c, out);
  if (stopRuns.load()) {
    cleartext(out);
    return simStopped;
  }
  if (call.failed) {
    const bool limited = failedBlame != blameNone && (call.why == failOverflow || call.why == failTooSharp);
    if (limited) {
      // the English messages have named the limit already
      if (language != langEn || s.I == pointsFamilyI)
        addtext(out, "%s: a set steering limit held a run on path %d back: set a wider limit.\n", s.program, s.I);
    } else if (s.I == pointsFamilyI)
      explainpoints(out, s.program, call.why);
    else
      explain(out, s.program, call.why, s.I, call.whyFn);
    // the Japanese messages have named the settings in Japanese
    if (!limited && call.cause[0] != '\0' && language != langEn) addtext(out, "%s: %s\n", s.program, call.cause);
    return simFailed;
  }
  return call.stopped ? simStopped : simOk;
}

SimStatus simulate(const SimSettings& s, SimValue values[], SimTake take, void* context, SimMessages& out) {
  SimStatus st = simloadpoints(s, out);
  if (st == simOk) st = simcheck(s, out);
  if (st == simOk) st = simsetpath(s, out);
  if (st == simOk) st = simscenario(s, out);
  if (st == simOk) st = simrun(s, values, take, context, out);
  return st;
}

void simstop() { stopRuns.store(true); }

void simclearstop() { stopRuns.store(false); }

int simstopping() { return stopRuns.load() ? 1 : 0; }

const char* simcolumnname(SimColumn c) {
  switch (c) {
    case colT: return "t";
    case colS: return "s";
    case colTheta: return "theta";
    case colX: return "x";
    case colY: return "y";
    case colPhi: return "phi";
    case colKappa: return "kappa";
    case colU: return "u";
    case colDs: return "ds";
    case colDtheta: return "dtheta";
    case colDx: return "dx";
    case colDy: return "dy";
    case colDphi: return "dphi";
    case colDkappa: return "dkappa";
    case colDu: return "du";
    case colD: return "d";
    case colEF: return "e_F";
    case colCount: return "";
  }
  return "";
}

int simhascolumn(int m, SimColumn c) {
  if (m < 0 || m >= NRUN || c < colT || c >= colCount) return 0;
  if (c <= colU) return 1;
  if (c == colEF) return runmodeof(m) == modeStanley;
  return !iscprun(runmodeof(m));
}

int simsamplecount(int AGV, int m) {
  if (AGV < 1 || AGV > NAGV || m < 0 || m >= NRUN) return 0;
  return store.count[AGV - 1][m] + 1;
}

int simcolumn(int AGV, int m, SimColumn c, double* out) {
  if (AGV < 1 || AGV > NAGV || !simhascolumn(m, c)) return 0;
  const int a = AGV - 1;
  const int count = store.count[a][m];
  for (int k = 0; k <= count; ++k) {
    double v;
    if (c == colT) v = (k == count) ? store.endTime[a][m] : k * dt;
    else if (c <= colU) v = store.traj[m][a][k].v[c - colS];
    else if (c == colEF) v = store.frontOffset[a][k];
    else v = store.dev[m - 2][a][k].v[c - colDs];
    out[k] = v;
  }
  return count + 1;
}

void simpathat(double u, SimPathQuery& q) {
  const int I = pathParams.I;
  double pose[3];
  pathpoint(u, I, pose);
  q.x = pose[0];
  q.y = pose[1];
  q.theta = pose[2];
  q.kappa = pathcurv(u, I);
  q.s = arclength(0.0, u, I);
}

const PathRecord& simpathrecord() { return pathRecord[pathParams.I]; }
