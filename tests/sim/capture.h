// Console output of the engine captured in memory for as long as a Capture
// lives, and a path set up quietly for the run tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/model.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"

struct Capture {
  char* buf = nullptr;
  size_t len = 0;
  FILE* saved;
  Capture() : saved(conOut) { conOut = open_memstream(&buf, &len); }
  std::string text() {
    std::fflush(conOut);
    return std::string(buf, len);
  }
  ~Capture() {
    std::fclose(conOut);
    std::free(buf);
    conOut = saved;
  }
};

// sets path I with its first nconst constants, the others at their defaults,
// its length message kept off the console.
inline void choosepath(int I, int nconst, const double* constants) {
  pathdefaults();
  pathParams.I = I;
  for (int j = 0; j < nconst; ++j) *pathconstant(I, j) = constants[j];
  Capture quiet;
  setpath(I);
}
