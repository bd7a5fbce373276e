// The OpenGL target: the window's drawing, in OpenGL 1.1 calls and GLUT bitmap
// fonts, with the identity projection the window's reshape sets. It keeps the
// path view's background and the graph overlay as pixels between frames
// (glReadPixels, glDrawPixels) and draws from them while they hold, which gives
// the same pixels as drawing afresh.
#pragma once

#include "view/target.h"

// the one OpenGL target, drawing into the current GL context.
DrawTarget& openGLTarget();
