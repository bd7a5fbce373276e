// STUB: replaced by the console.
#include "console/selectpath.h"
int selectpath() { return 0; }
