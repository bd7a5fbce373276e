// The one GLUT window: creation, callbacks and the frame bracket.
#pragma once

// creates the 800 x 800 window, registers the callbacks and enters the main loop (no return).
void openWindow(int* argc, char** argv);
// GLUT reshape callback: viewport to the whole window, identity projection.
void reshape(int width, int height);
// clears colour and depth buffers and loads the identity model-view matrix.
void beginFrame();
// flushes and swaps the buffers.
void endFrame();
