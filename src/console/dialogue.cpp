// Main console dialogue: path, fn, gains, report, computation, display set, key.
//
// The console's part of one pass (shell/session.h puts the pass together): it
// sets up and computes a whole simulation and returns only with all fifteen
// runs computed, or at end of input; then the key help and the key.
#include "console/dialogue.h"

#include "base/catalogue.h"
#include "base/fineprint.h"
#include "console/conio.h"
#include "console/reports.h"
#include "console/selectpath.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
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
  for (;;) {
    say(conOut, txFnPrompt);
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
        say(conOut, txFnGains, fn);
        break;
    }
  }
}

DialogueResult dialoguecompute(bool askPath) {
  printtitle();
  for (;;) {
    if (askPath && !pathsection()) return inputended();
    double fn = 0.0;
    if (!readfn(fn)) return inputended();
    setloop(fn);
    sayfine(conOut, txFnEcho, fn);
    dPhiStep = dPhiMax * dt;
    reportsettings();
    std::fprintf(conOut, "\n");
    say(conOut, txComputing);
    std::fflush(conOut);
    const int I = pathParams.I;
    const int r = calall(I);
    if (r < MAX) break;
    // a run overflowed the store, stopped being a number or could not follow
    // the path: a new path, then fn again
    if (r == MAX) say(conOut, fitsfarwithin(I) ? txDialogueNotReached : txDialogueTooLong, I);
    askPath = true;
  }
  say(conOut, txFinished);
  return dialogueDone;
}

void dialoguekey() {
  printkeyhelp();
  readkey();
}
