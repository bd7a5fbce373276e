// The exporter borrowing the desktop program's usage text.
#include "desktop/usage.h"
