// agvsim: path-following feedback control of automated guided vehicles.
//
// Start-up gives every piece of global state its first value; the dialogue and
// the window follow.
#include <cstdio>

#include "shell/startup.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  startup();
  std::printf("agvsim: start-up done; the dialogue and the window are not built yet.\n");
  return 0;
}
