// Console output of the engine captured in memory for as long as a Capture lives.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/model.h"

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
