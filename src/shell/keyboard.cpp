// STUB: replaced by the window.
#include "shell/keyboard.h"
void keyboard(unsigned char, int, int) {}
