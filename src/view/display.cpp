// STUB: replaced by the window.
#include "view/display.h"
void display() {}
