/*
 * Runs the simulation inside the test process and leaves the results in the program's own globals.
 * showRun computes no runs but selects among the stored ones, so computeInProcess must have
 * succeeded first.
 */
#include "inprocess.h"

#include <cstdio>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "app/selection.h"
#include "app/session.h"
#include "app/startup.h"
#include "sim/batch.h"
#include "sim/store.h"
#include "view/viewstate.h"

bool computeInProcess(int I, double a, double b, double c, double fn) {
  FILE* sink = std::fopen("/dev/null", "w");  // the batch prints its progress
  if (sink == nullptr) return false;
  conOut = sink;
  const char kept = scheme;
  const int keptAGV = AGV;
  startup();
  // Puts the caller's selection back after startup(), so shownMode below follows the scheme set
  // before the call.
  scheme = kept;
  AGV = keptAGV;
  pathParams.I = I;
  switch (I) {
    case 1: pathParams.A1 = a; pathParams.L1 = b; pathParams.n1 = c; break;
    case 15: pathParams.R15 = a; pathParams.n15 = b; break;
    case 16: pathParams.A16 = a; pathParams.n16 = b; break;
    default: break;
  }
  setpath(I);
  const bool accepted = checklength(I) == 1;
  setloop(fn);
  // A refused path skips calall altogether; a result of MAX or more also makes the call fail,
  // before extents and view are touched.
  const bool fits = accepted && calall(I) < MAX;
  conOut = stdout;
  std::fclose(sink);
  if (!fits) return false;
  setextents();
  shownMode = schememode(scheme);
  setdisp(shownMode);
  view.zoom = baseScale;
  view.refStep = view.runStep = 0;
  return true;
}

void showRun(int mechanism, char schemeKey, int step) {
  AGV = mechanism;
  scheme = schemeKey;
  shownMode = schememode(scheme);
  setdisp(shownMode);
  const int a = AGV - 1;
  // Reference and feedback runs can differ in length, so each step has its own bound: 9999 ends
  // both on their own last samples.
  view.refStep = step < disp.refCount[a] ? step : disp.refCount[a];
  view.runStep = step < store.count[a][shownMode] ? step : store.count[a][shownMode];
}
