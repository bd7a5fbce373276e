// STUB: replaced by the path model.
#include "path/pathquery.h"
double lineoffset(int, double, double, double, double, double pose[3]) { pose[0] = pose[1] = pose[2] = 0; return 0; }
double curvslope(double, int) { return 0; }
