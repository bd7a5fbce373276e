// Keyboard commands of the window.
#pragma once

// GLUT keyboard callback: one command per key; redraws by calling display directly.
void keyboard(unsigned char key, int x, int y);
