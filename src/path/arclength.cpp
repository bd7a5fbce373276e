// STUB: replaced by the path model.
#include "path/arclength.h"
double pathspeed(double, int) { return 1; }
void divstep(double, double, double& h, int& n) { h = 0; n = 0; }
double arclength(double u0, double u1, int) { return u1 - u0; }
