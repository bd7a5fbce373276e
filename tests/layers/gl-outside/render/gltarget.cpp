#include "render/gltarget.h"

#include <GL/glut.h>
