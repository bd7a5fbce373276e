// The console message stream and the vehicle (model.h).
#include "base/model.h"

// Holds the message stream and the one vehicle the formulas read; the verdict judges only its
// arguments, so values can be checked before they are stored.
FILE* conOut = stdout;

Vehicle vehicle = defaultVehicle;
// Bound to the entries, so a later change of vehicle shows here at once.
const double& Lw = vehicle.Lw;
const double& V1 = vehicle.V1;
const double& V2 = vehicle.V2;

VehicleVerdict vehicleverdict(double Lw, double V1, double V2) {
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(Lw >= wheelbaseLow && Lw <= wheelbaseHigh)) return vehicleWheelbaseRange;
  if (!(V1 >= speedLow && V1 <= speedHigh && V2 >= speedLow && V2 <= speedHigh)) return vehicleSpeedRange;
  // Equal speeds pass.
  if (V2 > V1) return vehicleSpeedOrder;
  return vehicleOk;
}

const char* vehicleverdicttext(VehicleVerdict v) {
  switch (v) {
    case vehicleOk: return "";
    case vehicleWheelbaseRange: return "the wheel base must be from 0.2 to 5 m";
    case vehicleSpeedRange: return "each speed must be from 0.05 to 5 m/s";
    case vehicleSpeedOrder: return "V2 must not be above V1";
  }
  return "";
}

bool vehicleset() {
  // Exact comparison: setting 1, 1 and 0.5 explicitly still counts as not set.
  return vehicle.Lw != defaultVehicle.Lw || vehicle.V1 != defaultVehicle.V1 || vehicle.V2 != defaultVehicle.V2;
}
