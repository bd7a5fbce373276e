// STUB: replaced by the console.
#include "console/conio.h"
FILE* conOut = stdout;
FILE* conIn = stdin;
ReadResult readint(int&) { return readEnd; }
ReadResult readreal(double&) { return readEnd; }
void discardline() {}
int readkey() { return 0; }
