// Mouse in the window: the wheel zooms the path view about the pointer, a drag
// with the left button pans it. Both change only the view state and redraw.
#pragma once

// The left button and the press as GLUT numbers them (the web shell uses the same).
constexpr int leftButton = 0;
constexpr int buttonDown = 0;
// GLUT numbers the wheel notches as buttons when no wheel callback is registered.
constexpr int wheelUpButton = 3;
constexpr int wheelDownButton = 4;

// GLUT mouse callback: left button starts and ends a drag; wheel buttons zoom on press.
void mouseButton(int button, int state, int x, int y);
// GLUT motion callback (a button held): pans by the pointer's move while dragging.
void mouseMotion(int x, int y);
// GLUT wheel callback: direction +1 (up) zooms in like 'W', -1 out like 'w', about the pointer.
void mouseWheel(int wheel, int direction, int x, int y);
