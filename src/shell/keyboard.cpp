#include "shell/keyboard.h"

#include <cstdlib>

#include "console/dialogue.h"
#include "path/pathsetup.h"
#include "shell/selection.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/viewstate.h"

namespace {

void resetSteps() {
  view.refStep = 0;
  view.runStep = 0;
}

int clampStep(int step, int last) {
  if (step > last) step = last;
  if (step < 0) step = 0;
  return step;
}

// Both animation steps advance together but stop independently at their own run's end.
void advanceSteps() {
  int advance = stepAdvance;
  if (pathRecord[pathParams.I].sf > longPathLength) advance += 1;
  const int a = AGV - 1;
  view.refStep = clampStep(view.refStep + advance, disp.refCount[a]);
  view.runStep = clampStep(view.runStep + advance, store.count[a][shownMode]);
}

// 'c' and 'f' hand the console back to the user; the window stays as it is until
// the next redraw. At end of input there is nobody left to talk to.
void runDialogue() {
  resetSteps();
  if (dialogue() == dialogueEnd) std::exit(1);
}

}  // namespace

void keyboard(unsigned char key, int, int) {
  lastKey = static_cast<char>(key);
  switch (key) {
    case '1':
    case '2':
    case '3':
      AGV = key - '0';
      resetSteps();
      break;
    case 'c':
    case 'f':
      runDialogue();
      return;
    case 'P':
    case 'd':
    case 'D':
      scheme = static_cast<char>(key);
      resetSteps();
      shownMode = schememode(scheme);
      setdisp(shownMode);
      break;
    case 's': advanceSteps(); break;
    case '0': resetSteps(); break;
    case 'x': view.panX -= panStep; break;
    case 'X': view.panX += panStep; break;
    case 'y': view.panY -= panStep; break;
    case 'Y': view.panY += panStep; break;
    case 'w': view.zoom *= zoomFactor; break;
    case 'W': view.zoom /= zoomFactor; break;
    case escapeKey: std::exit(0);
    default: return;  // not a command: only remembered as lastKey
  }
  display();
}
