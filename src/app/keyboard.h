// Keyboard commands of the window.
#pragma once

constexpr int stepAdvance = 2;          // samples per 's'
constexpr double longPathLength = 20.0; // [m] above which 's' advances one sample more,
                                        // so a long run can be stepped through in fewer presses
constexpr double panStep = 0.05;        // scene units per 'x' 'X' 'y' 'Y'
constexpr double zoomFactor = 0.9;      // 'w' multiplies the zoom by it, 'W' divides
constexpr double playSpeedFactor = 2.0; // '+' multiplies the playback speed by it, '-' divides
constexpr unsigned char escapeKey = 27;
constexpr unsigned char ctrlSKey = 19;  // Ctrl+S as GLUT's keyboard callback receives it

// Largest window a picture is saved of [pixels].
constexpr int maxPictureWidth = 4096, maxPictureHeight = 4096;

// GLUT keyboard callback: one command per key; redraws by calling display directly.
void keyboard(unsigned char key, int x, int y);
