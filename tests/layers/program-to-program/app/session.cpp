// Shared code reaching into the exporter.
#include "export/export.h"
