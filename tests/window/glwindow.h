// One GLUT window of the test process's own on a private Xvfb, for tests that
// draw frames in-process and read their pixels (glutInit may run only once).
#pragma once

#include <vector>

// opens the 800 x 800 window the first time (later calls: true at once); false on failure.
bool openTestWindow();
// the window resized to width x height and the viewport set to it; false when it would not.
bool sizeTestWindow(int width, int height);
// the frame drawFrame draws now, read back as 8-bit RGB, top row first; empty on failure.
std::vector<unsigned char> frameNow();
