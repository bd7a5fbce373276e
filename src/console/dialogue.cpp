// Main console dialogue: path, fn, gains, report, computation, display set, key.
//
// The console's part of one pass (app/session.h puts the pass together): it
// sets up and computes a whole simulation and returns only with all fifteen
// runs computed, or at end of input; then the key help and the key.
#include "console/dialogue.h"

#include <cmath>
#include <cstring>

#include "base/catalogue.h"
#include "base/decimal.h"
#include "base/fineprint.h"
#include "console/conio.h"
#include "console/reports.h"
#include "console/selectpath.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "path/startoffset.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/shown.h"
#include "sim/store.h"

static void printtitle() {
  say(conOut, txTitle);
  say(conOut, txTitleMechanisms);
  say(conOut, txTitleSchemes);
  say(conOut, txTitleCombination);
  say(conOut, txTitleChoice);
  say(conOut, txFirstMechanism, AGV);
}

static void printkeyhelp() {
  say(conOut, txHelpRed);
  say(conOut, txHelpGreen);
  say(conOut, txHelpBlue);
  say(conOut, txHelpKeysChange);
  say(conOut, txHelpKeys);
  say(conOut, txHelpKey1);
  say(conOut, txHelpKeyc);
  say(conOut, txHelpKeyP);
  say(conOut, txHelpKeyf);
  say(conOut, txHelpDrawing);
  say(conOut, txHelpKeys_s);
  say(conOut, txHelpKey0);
  say(conOut, txHelpKeyx);
  say(conOut, txHelpKeyw);
  say(conOut, txHelpEsc);
  say(conOut, txAnyKey);
}

static DialogueResult inputended() {
  say(conOut, txInputEnded);
  std::fflush(conOut);
  return dialogueEnd;
}

// Path section: the old path, then the menu until the path's length is
// accepted, then the note on the scheme. Returns 0 at end of input.
static int pathsection() {
  say(conOut, txOldPath);
  reportpath(pathParams.I);
  do {
    say(conOut, txChoosePath);
    if (!selectpath()) return 0;
    // setpath has measured the path already; this second check gives the verdict
  } while (!checklength(pathParams.I));
  say(conOut, txSchemeNote);
  say(conOut, txSchemeNoteWindow);
  say(conOut, txFirstScheme, scheme);
  return 1;
}

// Asks for fn [Hz] until it is a finite number greater than 0 whose gains
// are all finite and positive (0 would make the integral gain 0/0, a tiny or
// huge fn underflows or overflows the gains). Returns 0 at end of input.
static int readfn(double& fn) {
  char typed[shortestMax];  // fn refused, with every digit it needs
  for (;;) {
    prompt(txFnPrompt);
    const ReadResult r = readreal(fn);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      say(conOut, txNotNumber);
      continue;
    }
    switch (fnverdict(fn)) {
      case fnOk:
        return 1;
      case fnNotFinite:
        say(conOut, txFnNotFinite);
        break;
      case fnNotPositive:
        say(conOut, txFnNotPositive);
        break;
      case fnGainsOverflow:
      case fnGainsUnderflow:
        say(conOut, txFnGains, shortestdecimal(fn, typed));
        break;
    }
  }
}

// The fn typed last, which the scenario step computes again.
static double lastFn = 0.0;

// Most numbers a line of the scenario step is read for: one more than it
// takes, so that a line with too many is told apart.
constexpr int lineNumbersMax = 4;

// Reads a line of the scenario step after its prompt, the whole of it
// however long, its numbers in the decimal grammar of the exporter's options:
// 1 with the count of its numbers in n (at most lineNumbersMax; or a message
// for a field that is no number or underflows to 0, and n = -1), 0 at end of input.
static int readnumbers(TextId question, double v[lineNumbersMax], int& n) {
  prompt(question);
  const ReadResult r = readlinedecimals(v, lineNumbersMax, n);
  if (r == readEnd) return 0;
  if (n > lineNumbersMax) n = lineNumbersMax;
  if (r == readNotNumber || r == readUnderflow) {
    n = -1;
    say(conOut, r == readNotNumber ? txNotNumber : txUnderflow);
  }
  return 1;
}

// prints why an offset is refused on path I; 1 if it is, 0 if accepted.
static int refusedoffset(int I, double d0, double psi0Deg) {
  char typed[shortestMax];  // the refused value with every digit it needs: 0.5000001, never "0.5"
  switch (offsetverdict(I, d0, psi0Deg)) {
    case offsetOk: return 0;
    case offsetNotFinite: say(conOut, txOffsetNotFinite); break;
    case offsetD0Large: say(conOut, txOffsetD0Large, shortestdecimal(std::fabs(d0), typed), offsetD0Max); break;
    case offsetPsi0Large:
      say(conOut, txOffsetPsi0Large, shortestdecimal(std::fabs(psi0Deg), typed), offsetPsi0Max);
      break;
    case offsetCurved: say(conOut, txOffsetCurved, shortestdecimal(std::fabs(d0), typed), 0.5 * startradius(I)); break;
    case offsetBehind: say(conOut, txOffsetBehind); break;
  }
  return 1;
}

// Asks for the initial offset until it is two numbers accepted on path I
// (0 0 clears it). Returns 0 at end of input.
static int readoffset(int I) {
  for (;;) {
    double v[lineNumbersMax];
    int n;
    if (!readnumbers(txOffsetPrompt, v, n)) return 0;
    if (n < 0) continue;
    if (n != 2) {
      say(conOut, txTwoNumbers);
      continue;
    }
    if (refusedoffset(I, v[0], v[1])) continue;
    setoffset(v[0], v[1]);
    return 1;
  }
}

// Asks for the steering limits, two numbers in their ranges, or an empty line
// that keeps them. Returns 0 at end of input.
static int readlimits() {
  for (;;) {
    double v[lineNumbersMax];
    int n;
    if (!readnumbers(txSteerPrompt, v, n)) return 0;
    if (n == 0) return 1;
    if (n < 0) continue;
    if (n != 2) {
      say(conOut, txTwoNumbers);
      continue;
    }
    if (!steermaxvalid(v[0]) || !steerratevalid(v[1])) {
      say(conOut, txSteerRange, steerMaxLow, steerMaxHigh, steerRateLow, steerRateHigh);
      continue;
    }
    setsteermax(v[0]);
    setsteerrate(v[1]);
    return 1;
  }
}

// Asks for the sensor's delay [ms] and noise [m] [deg], three numbers in their
// ranges, or an empty line that keeps them. Returns 0 at end of input.
static int readsensor() {
  for (;;) {
    double v[lineNumbersMax];
    int n;
    if (!readnumbers(txSensorPrompt, v, n)) return 0;
    if (n == 0) return 1;
    if (n < 0) continue;
    if (n != 3) {
      say(conOut, txThreeNumbers);
      continue;
    }
    if (sensorverdict(v[0], v[1], v[2]) != sensorOk) {
      say(conOut, txSensorRange, 0.0, delayMsMax, delayStepMs, noiseDMax, noisePsiDegMax);
      continue;
    }
    setsensor(loopTuning.sensor, v[0], v[1], v[2]);
    return 1;
  }
}

DialogueResult dialoguecompute(bool askPath, bool askScenario) {
  printtitle();
  bool keepFn = askScenario;
  for (;;) {
    if (askPath && !pathsection()) return inputended();
    const int I = pathParams.I;
    if (askScenario) {
      // after the path's answers, read as numbers, the rest of their line goes
      if (askPath) discardline();
      if (!readoffset(I) || !readlimits() || !readsensor()) return inputended();
      // The key read after the computation skips the rest of the last
      // answer's line, which a number read leaves; the line read took it all.
      std::ungetc('\n', conIn);
      askScenario = false;
    } else if (scenario.offsetSet && refusedoffset(I, scenario.d0, scenario.psi0Deg)) {
      // an offset kept from an earlier path that this one does not take; the
      // path's answers were read as numbers, the rest of their line goes
      discardline();
      if (!readoffset(I)) return inputended();
    }
    double fn = lastFn;
    if (!keepFn && !readfn(fn)) return inputended();
    keepFn = false;
    lastFn = fn;
    setloop(fn);
    sayfine(conOut, txFnEcho, fn);
    dPhiStep = steerratelimit() * dt;
    reportsettings();
    std::fprintf(conOut, "\n");
    say(conOut, txComputing);
    std::fflush(conOut);
    const int r = calown(I);
    if (r < MAX) break;
    // a run overflowed the store, stopped being a number or could not follow
    // the path: a new path, then fn again
    if (failedBlame != blameNone) {
      // a set steering limit held the run back: the limits are asked for
      // again after the path, before fn
      say(conOut, txDialogueLimited, I);
      askScenario = true;
    } else {
      if (r == MAX) say(conOut, fitsfarwithin(I) ? txDialogueNotReached : txDialogueTooLong, I);
      // the batch has named the sensor or the limits set as a possible cause:
      // they are asked for again after the path, before fn, so that a noise
      // no run survives can be taken back
      if (r != resultTooSharp && (sensoractive(loopTuning.sensor) || limitsset())) {
        say(conOut, txDialogueSettings, I);
        askScenario = true;
      }
    }
    askPath = true;
  }
  say(conOut, txFinished);
  return dialogueDone;
}

double dialoguefn() { return lastFn; }

void dialoguekey() {
  printkeyhelp();
  readkey();
}
