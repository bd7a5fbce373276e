// STUB: replaced by the gain derivation.
#include "control/gains.h"
double omegaN, zeta;
double Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3;
void calgain() {}
