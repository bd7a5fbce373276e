// agvsim's own command line: --help, read before the dialogue; every other
// argument belongs to GLUT's initialisation when the window opens.
#pragma once

#include <cstdio>

// true when the arguments ask for the usage (--help or -h).
bool wantsUsage(int argc, char** argv);
// the usage: options, the dialogue, the window's keys and mouse.
void printUsage(FILE* out);
// one line on standard error naming the arguments that GLUT has left (argv[1..argc-1]); nothing when none.
void warnUnknownArgs(int argc, char** argv);
