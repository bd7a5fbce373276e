// agvsim: path-following feedback control of automated guided vehicles.
//
// Start-up gives every piece of global state its first value; the console
// dialogue then chooses the path and fn and computes all fifteen runs; the
// window shows them (keys: see the window title and the key help the dialogue
// prints). Command-line arguments go to GLUT's initialisation only.
#include <cstdlib>

#include "console/dialogue.h"
#include "shell/startup.h"
#include "shell/window.h"

int main(int argc, char** argv) {
  startup();
  if (dialogue() == dialogueEnd) std::exit(1);
  openWindow(&argc, argv);
  return 0;
}
