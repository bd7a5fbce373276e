// agvsim: path-following feedback control of automated guided vehicles.
//
// Start-up gives every piece of global state its first value; the console
// dialogue then chooses the path and fn and computes all fifteen runs (three
// mechanisms x two CP reference runs and three feedback schemes); the window
// shows them. Command-line arguments go to GLUT's initialisation only.
//
// Window keys:
//   1 2 3        show the 2DW1C, 1FDW1FS, 1RDW1FS
//   P d D        show scheme P (path known), d (unknown), D (unknown, curvature estimated)
//   s            advance the animation (2 samples, 3 on paths over 20 m)
//   0            back to the start of the motion
//   x X y Y      move the path view left, right, down, up
//   w W          zoom the path view out, in
//   c            console: new path and fn;  f  console: new fn
//   Esc          quit
#include <cstdlib>

#include "console/conio.h"
#include "console/dialogue.h"
#include "shell/startup.h"
#include "shell/window.h"

int main(int argc, char** argv) {
  holdconsole();
  startup();
  if (dialogue() == dialogueEnd) std::exit(1);
  openWindow(&argc, argv);
  return 0;
}
