// The curve families' constants (pathparams.h).
#include "path/pathparams.h"

PathParameters pathParams;
