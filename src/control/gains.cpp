// Feedback gains from the loop's natural frequency and damping, designed for
// the nominal speed V1 and wheel base Lw.
#include "control/gains.h"

#include <cmath>
#include <initializer_list>

#include "base/model.h"  // TWO_PI

double omegaN, zeta;
LoopTuning loopTuning{};
MechanismGains (&gains)[NAGV] = loopTuning.gains;
double& Kd1 = loopTuning.gains[mech2DW1C - 1].Kd;
double& Kth1 = loopTuning.gains[mech2DW1C - 1].Kth;
double& KI1 = loopTuning.gains[mech2DW1C - 1].K3;
double& Kd2 = loopTuning.gains[mech1FDW1FS - 1].Kd;
double& Kth2 = loopTuning.gains[mech1FDW1FS - 1].Kth;
double& Kfi2 = loopTuning.gains[mech1FDW1FS - 1].K3;
double& Kd3 = loopTuning.gains[mech1RDW1FS - 1].Kd;
double& Kth3 = loopTuning.gains[mech1RDW1FS - 1].Kth;
double& Kfi3 = loopTuning.gains[mech1RDW1FS - 1].K3;

namespace {

// The gains of one mechanism from the loop's W = omegaN [rad/s] and Z = zeta.
MechanismGains mechanismgains(MechanismType mech, double W, double Z) {
  MechanismGains g{};
  switch (mech) {
    case mech2DW1C: {
      // PI law on the yaw rate: the integral adds a slow real pole
      // a = W / (4 Z); with Z = 1 the loop polynomial becomes (s + W/4)(s + W)^2.
      const double a = W / (4.0 * Z);
      g.Kth = 2.0 * Z * W + a;
      const double c1 = (2.0 * Z * a + W) * W;
      const double c0 = W * W * a;
      g.Kd = c1 / (2.0 * V1);
      g.K3 = c0 / (g.Kd * V1);
      break;
    }
    case mech1FDW1FS:
    case mech1RDW1FS:
      // Steering-rate law: polynomial (s + W)(s^2 + 2 Z W s + W^2); both steered
      // mechanisms take the same formulas, each its own values.
      g.K3 = 2.0 * Z * W + W;
      g.Kth = (W * W + 2.0 * Z * W * W) * Lw / V1;
      g.Kd = W * W * W * Lw / (V1 * V1);
      break;
  }
  return g;
}

void derivegains(double W, double Z, MechanismGains g[NAGV]) {
  for (int a = 0; a < NAGV; ++a) g[a] = mechanismgains(mechanismof(a + 1), W, Z);
}

bool finitepositive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

double& lookAhead = loopTuning.lookAhead;
double& stanleyGain = loopTuning.stanleyGain;

void settrackers(double W) {
  lookAhead = std::sqrt(2.0) * V2 / W;
  stanleyGain = W;
}

void calgain() {
  derivegains(omegaN, zeta, gains);
  settrackers(omegaN);
}

void setloop(double fn) {
  omegaN = TWO_PI * fn;
  zeta = designZeta;
  calgain();
}

// The gains grow from fn^1 (the heading and steering gains) to fn^3 (the
// steered vehicles' deviation gain), and the 2DW1C's integral gain is a
// quotient of fn^3 and fn^2 terms: below about 1e-108 Hz the cubes underflow
// to zero (a loop that does not feed back, and 0/0 for KI1), above about
// 1e102 Hz they overflow. Only a design with every gain finite and positive
// closes a loop.
FnVerdict fnverdict(double fn) {
  if (!std::isfinite(fn)) return fnNotFinite;
  if (!(fn > 0.0)) return fnNotPositive;
  MechanismGains g[NAGV];
  derivegains(TWO_PI * fn, designZeta, g);
  for (const MechanismGains& m : g)
    for (double v : {m.Kd, m.Kth, m.K3})
      // the gains grow with fn: an unsound one above 1 Hz has overflowed
      if (!finitepositive(v)) return fn >= 1.0 ? fnGainsOverflow : fnGainsUnderflow;
  return fnOk;
}

int fnvalid(double fn) { return fnverdict(fn) == fnOk ? 1 : 0; }

const char* fnverdicttext(FnVerdict v) {
  switch (v) {
    case fnOk:
      return "";
    case fnNotFinite:
      return "not a finite number";
    case fnNotPositive:
      return "fn must be greater than 0";
    case fnGainsOverflow:
      return "its feedback gains overflow";
    case fnGainsUnderflow:
      return "its feedback gains underflow to 0";
  }
  return "";
}
