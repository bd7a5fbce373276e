// STUB: replaced by the simulation engine.
#include "sim/caltraj.h"
int caltraj(int, int) { return 0; }
double rkglast(int, int, int, double, double, double, double, double, VehicleState[NMODE], VehicleState[NMODE], ReferencePoint[NMODE], ReferencePoint[NMODE]) { return 0; }
