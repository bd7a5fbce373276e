// Stand-in for the simulation engine in the dialogue fuzzer: the result store
// exists, but no run is computed and no display set is copied, so every input
// costs only the path set-up and the length check.
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"

ResultStore store;
DisplaySet disp;
LimitBlame failedBlame = blameNone;  // no run fails here

int calall(int) { return 0; }
int calown(int) { return 0; }
int caltrackers() { return 0; }
int trackerspending() { return 0; }
int fitsfarwithin(int) { return 0; }
void setdisp(int) {}
void savetraj(int, int, int, const VehicleState&, const ReferencePoint&) {}
