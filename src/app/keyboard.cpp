// Keys: 1 .. NAGV mechanism; P d D scheme, u n the classic trackers; v compare; s step; Space play / stop; + - playback
// speed; 0 back to the start; x X y Y pan; w W zoom; a fit the shown runs;
// Ctrl+S save a picture; c new path and fn; f new fn; o initial offset and
// steering limits; h or ? the key help over the path view (any other key hides it
// and does its work); Esc quit.
#include "app/keyboard.h"

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"
#include "base/mechanisms.h"
#include "console/conio.h"
#include "path/pathsetup.h"
#include "app/playback.h"
#include "app/session.h"
#include "app/selection.h"
#include "app/snapshot.h"
#include "sim/store.h"
#include "view/display.h"
#include "render/svg.h"
#include "view/viewstate.h"

namespace {

// The mechanisms are chosen by the digits '1' .. '0' + NAGV; '0' is taken.
static_assert(NAGV <= 9, "one digit key per mechanism");

// Every key that puts the steps back to 0 also ends a playback.
void resetSteps() {
  stopPlayback();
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
  stopPlayback();
  int advance = stepAdvance;
  if (pathRecord[pathParams.I].sf > longPathLength) advance += 1;
  const int a = AGV - 1;
  view.refStep = clampStep(view.refStep + advance, disp.refCount[a]);
  view.runStep = clampStep(view.runStep + advance, store.count[a][shownMode]);
}

// Zoom and pan that show the shown mechanism's CP trajectory, its feedback run,
// the path's two end points and the vehicle at any of them in the path view left of the graphs.
void fitShownRuns() {
  const int a = AGV - 1;
  const PathRecord& path = pathRecord[pathParams.I];
  double xmin = path.x0 < path.xe ? path.x0 : path.xe, xmax = path.x0 < path.xe ? path.xe : path.x0;
  double ymin = path.y0 < path.ye ? path.y0 : path.ye, ymax = path.y0 < path.ye ? path.ye : path.y0;
  auto include = [&](const TrajectorySample& s) {
    if (s.v[iX] < xmin) xmin = s.v[iX];
    if (s.v[iX] > xmax) xmax = s.v[iX];
    if (s.v[iY] < ymin) ymin = s.v[iY];
    if (s.v[iY] > ymax) ymax = s.v[iY];
  };
  for (int k = 0; k <= disp.refCount[a]; k++) include(disp.ref[a][k]);
  for (int k = 0; k <= store.count[a][shownMode]; k++) include(disp.fb[a][k]);
  // compare shows every feedback run
  if (view.compare)
    for (int m = modeKnown; m < comparedend(); m++)
      for (int k = 0; k <= store.count[a][m]; k++) include(store.traj[m][a][k]);
  fitView(xmin - figureReach, xmax + figureReach, ymin - figureReach, ymax + figureReach);
}

// The frame as it is shown, saved as agvsim-I<I>-AGV<n>-<scheme>-<sample>.png and,
// from its recording, as the .svg of the same name beside it.
void savePictureOfWindow() {
  static unsigned char rgb[maxPictureWidth * maxPictureHeight * 3];
  static RecordedFrame recorded;
  static char svg[maxSvgBytes];
  int width = 0, height = 0;
  drawFrame();
  const bool read = readFrame(rgb, sizeof rgb, width, height);
  endFrame();
  if (!read) {
    say(conOut, txWindowTooLarge, width, height);
    std::fflush(conOut);
    return;
  }
  recordFrame(recorded, width, height);
  const long svgBytes = recorded.overflow ? -1 : writeSvg(recorded, svg, sizeof svg);
  char base[64], pngName[maxPictureName], svgName[maxPictureName];
  std::snprintf(base, sizeof base, "agvsim-I%d-AGV%d-%c-%d", pathParams.I, AGV, scheme, view.runStep);
  if (svgBytes < 0) {  // the recorded frame or its document outgrew their storage: no pair to save
    say(conOut, txCannotSave, base, std::strerror(EFBIG));
    std::fflush(conOut);
    return;
  }
  savePicture(base, rgb, width, height, svg, svgBytes, pngName, svgName);
}

// 1 if key is the digit of a mechanism, which it then shows from the start.
int chooseMechanism(unsigned char key) {
  if (key < '1' || key > '0' + NAGV) return 0;
  AGV = key - '0';
  resetSteps();
  return 1;
}

// 'c', 'f' and 'o' hand the console back to the user; the window stays as it is until
// the next redraw. At end of input there is nobody left to talk to.
void runDialogue() {
  resetSteps();  // also stops playback: no timer may draw while the console has the user
  if (dialogue() == dialogueEnd) std::exit(1);
}

}  // namespace

void keyboard(unsigned char key, int, int) {
  lastKey = static_cast<char>(key);
  if (view.keyHelp && key != 'h' && key != '?') {  // any other key hides the key help, then does its work
    view.keyHelp = false;
    display();
  }
  switch (key) {
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      if (!chooseMechanism(key)) return;  // a digit of no mechanism: only remembered as lastKey
      break;
    case 'c':
    case 'f':
    case 'o':
      runDialogue();
      return;
    case 'P':
    case 'd':
    case 'D':
    case 'u':
    case 'n':
      scheme = static_cast<char>(key);
      resetSteps();
      shownMode = schememode(scheme);
      needtrackers();  // a classic tracker's runs are computed when first shown
      setextents();  // a classic tracker's run scales the graphs too
      setdisp(shownMode);
      break;
    case 'v':
      view.compare = !view.compare;
      needtrackers();
      setextents();
      break;
    case 'g': view.marks = !view.marks; break;
    case 's': advanceSteps(); break;
    case '0': resetSteps(); break;
    case ' ': togglePlayback(); return;  // the timer draws
    case '+': changePlaySpeed(playSpeedFactor); return;
    case '-': changePlaySpeed(1.0 / playSpeedFactor); return;
    case 'a': fitShownRuns(); break;
    case 'h': case '?': view.keyHelp = !view.keyHelp; break;
    case ctrlSKey: savePictureOfWindow(); return;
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
