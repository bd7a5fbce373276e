// Runs one console routine on a scripted standard input and keeps everything
// it printed, with the console streams restored afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conio.h"

template <typename Routine>
auto scripted(const std::string& input, std::string& printed, Routine routine) {
  std::string script = input;
  FILE* in = script.empty() ? std::fopen("/dev/null", "r") : fmemopen(&script[0], script.size(), "r");
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  conIn = in;
  conOut = out;
  const auto result = routine();
  std::fclose(out);
  printed.assign(buf, len);
  std::free(buf);
  conIn = stdin;
  conOut = stdout;
  std::fclose(in);
  return result;
}
