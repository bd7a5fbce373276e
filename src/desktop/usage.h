// agvsim's own command line: --help, read before the dialogue; every other
// argument belongs to GLUT's initialisation when the window opens.
#pragma once

#include <cstdio>

#include "base/catalogue.h"  // Language

// true when the arguments ask for the usage (--help or -h).
bool wantsUsage(int argc, char** argv);
// the usage: options, the dialogue, the window's keys and mouse, in English or
// in Japanese (the dialogue's terms), each line within 80 terminal columns.
void printUsage(FILE* out, Language lang = langEn);
// one line on standard error naming the arguments that GLUT has left (argv[1..argc-1]); nothing when none.
void warnUnknownArgs(int argc, char** argv);
