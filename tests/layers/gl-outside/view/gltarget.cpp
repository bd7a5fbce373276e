#include "view/gltarget.h"

#include <GL/glut.h>
