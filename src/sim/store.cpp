// STUB: replaced by the simulation engine.
#include "sim/store.h"
ResultStore store;
DisplaySet disp;
void savetraj(int, int, int, const VehicleState&, const ReferencePoint&) {}
void setdisp(int) {}
