// Fuzz target for the console dialogue: arbitrary bytes as standard input.
//
// The computation is replaced at link time by engine_stub.cpp (nothing heavier
// than the path set-up and its length check runs), so what is fuzzed is the
// reading, prompting, validation and retry logic. Each input drives first
// passes and re-entries as after the window keys 'c' and 'f' until the input
// ends; every pass must either consume input or end, so a hang is a finding.
// Inputs of odd length run in English, so that both catalogues' texts are
// printed (their values formatted) without taking a byte of the input.
#include <cstdint>
#include <cstdio>

#include "base/catalogue.h"
#include "console/conio.h"
#include "app/session.h"
#include "app/selection.h"
#include "app/startup.h"

// Upper bound of dialogue passes per input: each pass after the first needs at
// least an fn answer, so this is never reached by honest consumption alone.
constexpr int maxPasses = 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* sink = std::fopen("/dev/null", "w");
  startup();
  language = size % 2 == 1 ? langEn : langJa;
  // An empty input cannot be opened as a memory stream; read /dev/null instead.
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : std::fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  conIn = in;
  conOut = sink;

  const char reentry[2] = {'c', 'f'};
  for (int pass = 0; pass < maxPasses; pass++) {
    if (dialogue() == dialogueEnd) break;
    lastKey = reentry[pass % 2];
  }

  conIn = stdin;
  conOut = stdout;
  std::fclose(in);
  return 0;
}
