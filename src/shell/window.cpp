// STUB: replaced by the window.
#include "shell/window.h"
void openWindow(int*, char**) {}
void reshape(int, int) {}
void beginFrame() {}
void endFrame() {}
