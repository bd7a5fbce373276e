// STUB: replaced by the kinematics and control laws.
#include "control/kinematics.h"
void calderiv(double, double, int, int, int, VehicleState[NMODE], double[NMODE][7], ReferencePoint[NMODE], const FeedbackErrors&) {}
