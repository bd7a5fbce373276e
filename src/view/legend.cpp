#include "view/legend.h"

#include <cstdio>

#include "base/mechanisms.h"
#include "path/pathsetup.h"
#include "sim/caltraj.h"
#include "sim/shown.h"
#include "view/primitives.h"
#include "view/schemecolours.h"

namespace {

constexpr float legendX = -0.95f;  // left margin of the legend block

}  // namespace

void drawTitle() { drawText(-0.99f, 0.95f, fontHelvetica18, "AGV Error and AGV Motion Error"); }

void drawLegend() {
  const BitmapFont h18 = fontHelvetica18;
  drawText(legendX, 0.9f, h18, mechanismrow(AGV).legend);
  switch (runmodeof(shownMode)) {
    case modeKnown: drawText(legendX, 0.85f, h18, "(2-1) Path Known, FBC"); break;
    case modeUnknown: drawText(legendX, 0.85f, h18, "(2-2) Path Unknown, Simple FBC"); break;
    case modeEstimated: drawText(legendX, 0.85f, h18, "(2-3) Path Unknown, FBC with Path Estimation"); break;
    case modePursuit: drawText(legendX, 0.85f, h18, "(2-4) Pure Pursuit"); break;
    case modeStanley: drawText(legendX, 0.85f, h18, "(2-4) Stanley"); break;
    case modeOwn: drawText(legendX, 0.85f, h18, "(2-5) Own Law"); break;  // the page's 'm' only
    case modeCPV1:
    case modeCPV2: break;  // a CP run is never the shown scheme
  }
  drawText(legendX, 0.8f, h18, "(3) CP motion");
  const int I = pathParams.I;
  if (I >= 1 && I <= 20) {
    char label[8];
    std::snprintf(label, sizeof label, "I=%d", I);
    drawText(legendX + 0.3f, 0.8f, h18, label);
  }
  drawText(legendX + 0.05f, 0.75f, h18, "Red   Curve  : Theoretical CP Trajectory");
  drawText(legendX + 0.05f, 0.7f, h18, "Green Curve : Trajectory with FBC");
  drawText(legendX + 0.05f, 0.65f, h18, "1 grid=(1.0, 1.0)[m]");
}

const char* outcomeText(int a, int m) {
  // The program's own runs all ended whenever the window shows them.
  if (!isclassicrun(runmodeof(m))) return "";
  switch (runOutcome[a][m]) {
    case runReached: return "";
    case runLost: return "";  // "Lost Path Sensing!" says it at the run's end
    case runOverflow: return "Run Stopped: More than 3000 Samples";
    case runNotNumber: return "Run Stopped: Not a Number";
    case runTooSharp: return "Run Stopped: Path Too Sharp";  // a CP run's outcome only
    case runError: return "Run Stopped: Own Law Failed";     // an own law's outcome only
    case runStopped: return "Run Stopped: Interrupted";      // a caller's stop only
  }
  return "";
}

void drawCompareLegend() {
  static const char* const names[NRUN - 2] = {"P : Path Known, FBC", "d : Simple FBC",
                                             "D : FBC with Path Estimation", "u : Pure Pursuit",
                                             "n : Stanley", "m : Own Law"};
  constexpr double sample = 0.1, width = 0.006, pitch = 0.05;
  for (int s = 0; s < comparedschemes(); s++) {
    const double y = 0.6 - pitch * s;
    const Point2 a{legendX + 0.05, y + 0.008}, b{a.x + sample, a.y};
    if (s == dashedScheme) {
      // three dashes, as the trail's
      const Point2 ends[6] = {a, {a.x + 0.025, a.y}, {a.x + 0.0375, a.y}, {a.x + 0.0625, a.y}, {a.x + 0.075, a.y}, b};
      drawThickLines(ends, 3, width, schemeColours[s]);
    } else {
      drawThickLine(a, b, width, schemeColours[s]);
    }
    char label[96];
    // A run that lost the path says so here, as the table's outcome column does.
    const char* why = outcomeText(AGV - 1, modeKnown + s);
    if (runOutcome[AGV - 1][modeKnown + s] == runLost) why = "lost";
    std::snprintf(label, sizeof label, "%s%s%s", names[s], why[0] ? " - " : "", why);
    drawText(static_cast<float>(b.x + 0.03), static_cast<float>(y), fontHelvetica18, label);
  }
}
