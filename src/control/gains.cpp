// Feedback gains from the loop's natural frequency and damping, designed for
// the nominal speed V1 and wheel base Lw.
#include "control/gains.h"

#include <cmath>

#include "path/curves.h"

double omegaN, zeta;
double Kd1, Kth1, KI1;
double Kd2, Kth2, Kfi2;
double Kd3, Kth3, Kfi3;

namespace {

// The nine gains of one design, in the order the report prints them.
struct GainSet {
  double Kd1, Kth1, KI1;
  double Kd2, Kth2, Kfi2;
  double Kd3, Kth3, Kfi3;
};

void derivegains(double W, double Z, GainSet& g) {
  // 2DW1C, PI law on the yaw rate: the integral adds a slow real pole
  // a = W / (4 Z); with Z = 1 the loop polynomial becomes (s + W/4)(s + W)^2.
  const double a = W / (4.0 * Z);
  g.Kth1 = 2.0 * Z * W + a;
  const double c1 = (2.0 * Z * a + W) * W;
  const double c0 = W * W * a;
  g.Kd1 = c1 / (2.0 * V1);
  g.KI1 = c0 / (g.Kd1 * V1);

  // 1FDW1FS, steering-rate law: polynomial (s + W)(s^2 + 2 Z W s + W^2).
  g.Kfi2 = 2.0 * Z * W + W;
  g.Kth2 = (W * W + 2.0 * Z * W * W) * Lw / V1;
  g.Kd2 = W * W * W * Lw / (V1 * V1);

  // 1RDW1FS: the same law and formulas, its own values.
  g.Kfi3 = 2.0 * Z * W + W;
  g.Kth3 = (W * W + 2.0 * Z * W * W) * Lw / V1;
  g.Kd3 = W * W * W * Lw / (V1 * V1);
}

bool finitepositive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

void calgain() {
  GainSet g;
  derivegains(omegaN, zeta, g);
  Kd1 = g.Kd1;
  Kth1 = g.Kth1;
  KI1 = g.KI1;
  Kd2 = g.Kd2;
  Kth2 = g.Kth2;
  Kfi2 = g.Kfi2;
  Kd3 = g.Kd3;
  Kth3 = g.Kth3;
  Kfi3 = g.Kfi3;
}

// The gains grow from fn^1 (the heading and steering gains) to fn^3 (the
// steered vehicles' deviation gain), and the 2DW1C's integral gain is a
// quotient of fn^3 and fn^2 terms: below about 1e-108 Hz the cubes underflow
// to zero (a loop that does not feed back, and 0/0 for KI1), above about
// 1e102 Hz they overflow. Only a design with nine finite, positive gains
// closes a loop.
FnVerdict fnverdict(double fn) {
  if (!std::isfinite(fn)) return fnNotFinite;
  if (!(fn > 0.0)) return fnNotPositive;
  GainSet g;
  derivegains(TWO_PI * fn, designZeta, g);
  const double all[] = {g.Kd1, g.Kth1, g.KI1, g.Kd2, g.Kth2, g.Kfi2, g.Kd3, g.Kth3, g.Kfi3};
  for (double v : all)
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
