// The one GLUT window: creation and callbacks (the frame bracket is in view/primitives.h).
#pragma once

// the display the window would open: the value of GLUT's -display option in
// argv, else the DISPLAY variable; null when neither names one.
const char* displayname(int argc, char** argv);
// 1 if the X display of displayname() can be opened (it is closed again), else 0.
int displayopens(int argc, char** argv);
// creates the 800 x 800 window, registers the callbacks and enters the main loop (no return).
void openWindow(int* argc, char** argv);
// GLUT reshape callback: the OpenGL target as the target drawn into, viewport to
// the whole window, identity projection.
void reshape(int width, int height);
