// Feedback gains from the loop's natural frequency and damping, designed for
// the nominal speed V1 and wheel base Lw.
#include "control/gains.h"

double omegaN, zeta;
double Kd1, Kth1, KI1;
double Kd2, Kth2, Kfi2;
double Kd3, Kth3, Kfi3;

void calgain() {
  const double W = omegaN;
  const double Z = zeta;

  // 2DW1C, PI law on the yaw rate: the integral adds a slow real pole
  // a = W / (4 Z); with Z = 1 the loop polynomial becomes (s + W/4)(s + W)^2.
  const double a = W / (4.0 * Z);
  Kth1 = 2.0 * Z * W + a;
  const double c1 = (2.0 * Z * a + W) * W;
  const double c0 = W * W * a;
  Kd1 = c1 / (2.0 * V1);
  KI1 = c0 / (Kd1 * V1);

  // 1FDW1FS, steering-rate law: polynomial (s + W)(s^2 + 2 Z W s + W^2).
  Kfi2 = 2.0 * Z * W + W;
  Kth2 = (W * W + 2.0 * Z * W * W) * Lw / V1;
  Kd2 = W * W * W * Lw / (V1 * V1);

  // 1RDW1FS: the same law and formulas, its own values.
  Kfi3 = 2.0 * Z * W + W;
  Kth3 = (W * W + 2.0 * Z * W * W) * Lw / V1;
  Kd3 = W * W * W * Lw / (V1 * V1);
}
