// One pass of the dialogue, with what the window shows of its runs.
#include "app/session.h"

#include "base/model.h"
#include "sim/batch.h"
#include "app/selection.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/viewstate.h"

namespace {

// (x, y) of the runs of one mechanism that scale its graphs, the input of computeExtents.
double extentPoints[NRUN * MAX][2];

// appends the samples of run m of mechanism a to extentPoints from index n; returns the new count.
int addextentpoints(int a, int m, int n) {
  int count = store.count[a][m];
  if (count < 0) count = 0;
  if (count > MAX - 1) count = MAX - 1;
  for (int k = 0; k <= count; k++) {
    extentPoints[n + k][0] = store.traj[m][a][k].v[iX];
    extentPoints[n + k][1] = store.traj[m][a][k].v[iY];
  }
  return n + count + 1;
}

}  // namespace

void needtrackers() {
  if (view.compare || isclassicrun(runmodeof(shownMode))) caltrackers();
}

void setextents() {
  for (int a = 0; a < NAGV; a++) {
    // CP run 0 of the program's own schemes; a shown tracker, or in compare
    // every feedback run, may reach farther.
    int n = addextentpoints(a, modeCPV1, 0);
    for (int m = modeKnown; m < comparedend(); m++)
      if (view.compare || (m == shownMode && isclassicrun(runmodeof(m)))) n = addextentpoints(a, m, n);
    computeExtents(n - 1, extentPoints, view.extents[a]);
  }
}

DialogueResult dialogue() {
  // after 'f' and 'o' the current path is kept; 'o' asks for the scenario instead of fn
  const bool askPath = lastKey != 'f' && lastKey != 'o';
  if (dialoguecompute(askPath, lastKey == 'o') == dialogueEnd) return dialogueEnd;
  const int m = schememode(scheme);
  if (m != 0) shownMode = m;
  needtrackers();
  setextents();
  setdisp(shownMode);
  view.zoom = baseScale;
  view.refStep = 0;
  view.runStep = 0;
  dialoguekey();
  return dialogueDone;
}
