// Settings reports: the whole set-up before a computation, and the one-line
// description of the current path before a new one is chosen.
#include "console/reports.h"

#include <climits>

#include "base/catalogue.h"
#include "base/fineprint.h"
#include "base/mechanisms.h"
#include "console/conio.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"
#include "sim/shown.h"
#include "sim/store.h"

double dPhiStep;

// Truncation of a petal count for printing; values beyond an int print as the
// largest int instead of overflowing the conversion.
static int truncpetals(double v) {
  if (!(v < static_cast<double>(INT_MAX))) return INT_MAX;
  if (!(v > static_cast<double>(INT_MIN))) return INT_MIN;
  return static_cast<int>(v);
}

// The value the j-th report field of family f holds now (0 where it has none).
static double shownvalue(const PathFamily& f, int j) {
  return f.shown[j] ? pathParams.*(f.shown[j]) : 0.0;
}

// The (3-x) line of the path in the settings report.
static void reportcpline(int I) {
  const PathFamily* f = pathfamily(I);
  if (!f) return;
  const PathParameters& p = pathParams;
  if (I == pointsFamilyI) {  // the file's name and its number of points
    say(conOut, f->texts.cpLine, pathPoints.name, pathPoints.n);
    return;
  }
  if (f->texts.cpLineAlt.ja != nullptr) {
    // the rose: a whole petal number, a reciprocal one, or (roseWholeFrom <= n < 1) both
    if (p.n14 >= roseWholeFrom) sayfine(conOut, f->texts.cpLine, p.A14, truncpetals(p.n14 + rosePetalRound));
    if (p.n14 < 1.0) sayfine(conOut, f->texts.cpLineAlt, p.A14, truncpetals(roseReciprocalRound / p.n14));
    return;
  }
  sayfine(conOut, f->texts.cpLine, shownvalue(*f, 0), shownvalue(*f, 1), shownvalue(*f, 2));
}

void reportsettings() {
  say(conOut, txReportHeading);
  const MechanismTexts& shown = mechanismrow(AGV);
  say(conOut, shown.typeLine);
  say(conOut, txReportVmax, Vmax);
  if (shown.steered) {  // only a steered wheel has a steering-rate limit
    say(conOut, txReportSteerRate, steerratelimit());
    say(conOut, txReportSteerStep, dt, dPhiStep * DEG_PER_RAD);
    if (limitsset()) say(conOut, txReportSteerLimit, scenario.phiMax * (180.0 / PI), scenario.rateMax * (180.0 / PI));
  }
  say(conOut, txReportRa, Ra);
  if (scenario.offsetSet) say(conOut, txReportOffset, scenario.d0, scenario.psi0Deg);
  if (vehicleset()) say(conOut, txReportVehicle, Lw, V1, V2);
  if (sensoractive(loopTuning.sensor))
    say(conOut, txReportSensor, sensordelayms(loopTuning.sensor), loopTuning.sensor.sigmaD,
        loopTuning.sensor.sigmaPsiDeg);
  say(conOut, txReportControl);
  switch (scheme) {
    case 'P': say(conOut, txReportSchemeP); break;
    case 'd': say(conOut, txReportSchemed); break;
    case 'D': say(conOut, txReportSchemeD); break;
    default: break;
  }
  sayfine(conOut, txReportLoop, omegaN / TWO_PI, zeta);
  for (int a = 0; a < NAGV; a++) sayfine(conOut, mechanismTable[a].gainsLine, gains[a].Kd, gains[a].Kth, gains[a].K3);
  say(conOut, txReportCp);
  const int I = pathParams.I;
  reportcpline(I);
  if (I >= 0 && I < NPATH) {
    const PathRecord& rec = pathRecord[I];
    say(conOut, txReportLength, rec.sf);
    // the end parameter is x on a Cartesian path, the polar angle on a polar one
    if (I == pointsFamilyI)  // its parameter runs from the first point's x
      say(conOut, txReportXf, rec.xe);
    else if (I < 10)
      say(conOut, txReportXf, rec.uf);
    else if (I > 10 && I < 20)
      say(conOut, txReportThetaf, rec.uf * DEG_PER_RAD);
  }
  std::fprintf(conOut, "\n/***********************************************************************/");
  std::fprintf(conOut, "\n");
}

void reportpath(int I) {
  const PathFamily* f = pathfamily(I);
  if (f && I == pointsFamilyI) say(conOut, f->texts.oldPath, pathPoints.name, pathPoints.n);
  else if (f) sayfine(conOut, f->texts.oldPath, shownvalue(*f, 0), shownvalue(*f, 1), shownvalue(*f, 2));
}
