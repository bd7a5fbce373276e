// The console message stream (model.h).
#include "base/model.h"

FILE* conOut = stdout;
