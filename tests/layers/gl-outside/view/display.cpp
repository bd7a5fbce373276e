#include "view/display.h"

#include <GL/gl.h>
