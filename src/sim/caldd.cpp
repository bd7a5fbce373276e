// STUB: replaced by the simulation engine.
#include "sim/caldd.h"
double caldd(int, double, double, double, double, const ReferencePoint&, const ReferencePoint&, ReferencePoint&, char) { return 0; }
