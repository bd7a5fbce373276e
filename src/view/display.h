// The whole frame from the display set and view state, drawn into the current
// target (view/target.h); the window's display callback.
#pragma once

#include "view/primitives.h"
#include "view/recording.h"
#include "view/worldmap.h"

// GLUT display callback; draws one frame and ends it (the window: swaps). Changes no state.
void display();
// draws the frame display shows into the current target, without ending it.
void drawFrame();
// on: let the target keep the path view's background and the graph layer between
// frames and draw from them (the default); off: draw everything afresh and leave
// the kept layers as they are. Either way the same pixels.
void keepFrameLayers(bool on);
// the frame drawn last, read from the target (the window: its back buffer before
// the swap): 8-bit RGB, top row first, into rgb of maxBytes; false (nothing read)
// when the target has no pixels or the window is larger.
bool readFrame(unsigned char* rgb, long maxBytes, int& width, int& height);
// the frame drawFrame draws, complete (as with keepFrameLayers(false)), recorded
// into f for a viewport of width x height pixels; the current target stays as it was.
void recordFrame(RecordedFrame& f, int width, int height);
