// STUB: replaced by the console.
#include "console/reports.h"
void reportsettings() {}
void reportpath(int) {}
