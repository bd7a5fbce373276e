// STUB: replaced by the simulation engine.
#include "sim/rkg.h"
FeedbackErrors fbErrors;
double rkgstage(int, double, double, double y, double, double, double& qout) { qout = 0; return y; }
void rkg(int, double, double, int, int, int, VehicleState[NMODE], VehicleState[NMODE], ReferencePoint[NMODE], ReferencePoint[NMODE]) {}
