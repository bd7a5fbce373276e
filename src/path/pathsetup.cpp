// STUB: replaced by the path model.
#include "path/pathsetup.h"
double smax;
PathParameters pathParams;
PathRecord pathRecord[NPATH];
void pathdefaults() { smax = 150.0; }
void setpath(int) {}
int checklength(int) { return 1; }
