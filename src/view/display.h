// The display callback: draws the whole frame from the display set and view state,
// and the path view's world-to-scene mapping with its world-placed discs.
#pragma once

#include "view/primitives.h"
#include "view/worldmap.h"

// GLUT display callback; draws one frame and swaps. Changes no state.
void display();
// draws the frame display shows into the back buffer, without swapping.
void drawFrame();
// on: keep the path view's background and the graph layer as pixels between
// frames and draw from them (the default); off: draw everything afresh and leave
// the kept layers as they are. Either way the same pixels.
void keepFrameLayers(bool on);
// the frame drawn last, read from the back buffer before the swap: 8-bit RGB, top
// row first, into rgb of maxBytes; false (nothing read) when the window is larger.
bool readFrame(unsigned char* rgb, long maxBytes, int& width, int& height);
