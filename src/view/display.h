// The display callback: draws the whole frame from the display set and view state.
#pragma once

// GLUT display callback; draws one frame and swaps. Changes no state.
void display();
