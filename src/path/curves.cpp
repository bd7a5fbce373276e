// STUB: replaced by the path model.
#include "path/curves.h"
double pathpoint(double, int, double pose[3]) { pose[0] = pose[1] = pose[2] = 0; return 0; }
double pathderiv1(double, int, double d1[3]) { d1[0] = 1; d1[1] = d1[2] = 0; return 0; }
double pathderiv2(double, int, double d2[2]) { d2[0] = d2[1] = 0; return 0; }
double pathcurv(double, int) { return 0; }
