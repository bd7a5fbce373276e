// One pass of the dialogue, with what the window shows of its runs.
#include "shell/session.h"

#include "base/model.h"
#include "shell/selection.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/viewstate.h"

namespace {

// (x, y) of CP run 0 of one mechanism, the input of computeExtents.
double extentPoints[MAX][2];

}  // namespace

void setextents() {
  for (int a = 0; a < NAGV; a++) {
    int count = store.count[a][0];
    if (count < 0) count = 0;
    if (count > MAX - 1) count = MAX - 1;
    for (int k = 0; k <= count; k++) {
      extentPoints[k][0] = store.traj[0][a][k].v[iX];
      extentPoints[k][1] = store.traj[0][a][k].v[iY];
    }
    computeExtents(count, extentPoints, view.extents[a]);
  }
}

DialogueResult dialogue() {
  // after 'f' and 'o' the current path is kept; 'o' asks for the scenario instead of fn
  const bool askPath = lastKey != 'f' && lastKey != 'o';
  if (dialoguecompute(askPath, lastKey == 'o') == dialogueEnd) return dialogueEnd;
  setextents();
  const int m = schememode(scheme);
  if (m != 0) shownMode = m;
  setdisp(shownMode);
  view.zoom = baseScale;
  view.refStep = 0;
  view.runStep = 0;
  dialoguekey();
  return dialogueDone;
}
