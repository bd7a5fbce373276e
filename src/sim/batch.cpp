// STUB: replaced by the simulation engine.
#include "sim/batch.h"
int calall(int) { return 0; }
