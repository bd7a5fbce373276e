#include <GL/glx.h>
#include "view/display.h"
