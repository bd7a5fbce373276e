// Scenario settings: the offset and the steering limits, and their checks.
#include "control/scenario.h"

#include <cmath>

#include "base/model.h"

// Keeps the settings in one global record; the setters convert degrees to radians but check no
// range, so the valid tests belong before them.
Scenario scenario = scenarioDefaults;

void setoffset(double d0, double psi0Deg) {
  // One nonzero value is enough: d0 = 0 with psi0Deg = 5 is an offset.
  scenario.offsetSet = !(d0 == 0.0 && psi0Deg == 0.0);
  scenario.d0 = scenario.offsetSet ? d0 : 0.0;
  scenario.psi0Deg = scenario.offsetSet ? psi0Deg : 0.0;
  scenario.psi0 = scenario.psi0Deg * (PI / 180.0);
}

void setsteermax(double deg) {
  scenario.steerMaxSet = true;
  scenario.phiMax = deg * (PI / 180.0);
}

void setsteerrate(double degPerS) {
  scenario.steerRateSet = true;
  scenario.rateMax = degPerS * (PI / 180.0);
}

// A NaN fails both comparisons and gives 0.
int steermaxvalid(double deg) { return deg >= steerMaxLow && deg <= steerMaxHigh ? 1 : 0; }

int steerratevalid(double degPerS) { return degPerS >= steerRateLow && degPerS <= steerRateHigh ? 1 : 0; }

double anglelimit(int AGV, int m) {
  if (iscprun(runmodeof(m))) return phiLimit;
  // phiMax equals phiLimit until setsteermax runs, so steerMaxSet needs no test.
  return mechanismrow(AGV).steered ? scenario.phiMax : phiLimit;
}
