// The one GLUT window: creation and callbacks (the frame bracket is in view/primitives.h).
#pragma once

// creates the 800 x 800 window, registers the callbacks and enters the main loop (no return).
void openWindow(int* argc, char** argv);
// GLUT reshape callback: the OpenGL target as the target drawn into, viewport to
// the whole window, identity projection.
void reshape(int width, int height);
