// agvsim: path-following feedback control of automated guided vehicles.
//
// Start-up gives every piece of global state its first value; the console
// dialogue then chooses the path and fn and computes all 21 runs (three
// mechanisms x two CP reference runs, three feedback schemes and the two
// classic trackers); the window shows them. Its own options --help, --lang and
// --points are read first (--lang en, or AGVSIM_LANG=en, puts every console
// text and the window title in English; an unknown language ends the program
// with status 2 before the dialogue; --points FILE offers a path through the
// points of FILE as path 5, and a refused file ends it so too; --wheelbase Lw
// and --speeds V1,V2 set the vehicle, a refused value ends it so too); all other
// command-line arguments go to GLUT's initialisation. AGVSIM_THREADS
// sets the worker threads of the computation (a whole number >= 1, at most 15
// used; the default is one per hardware thread).
//
// --help is printed in English unless --lang ja (anywhere on the command line)
// or AGVSIM_LANG=ja asks for Japanese.
//
// Window keys:
//   1 .. NAGV    show mechanism 1, 2, ... of the table in base/mechanisms.h
//   P d D        show scheme P (path known), d (unknown), D (unknown, curvature estimated)
//   u n          show pure pursuit, Stanley;  v  compare all five schemes
//   s            advance the animation (2 samples, 3 on paths over 20 m)
//   Space        play the motion in real time, or stop it;  + -  playback speed x2, /2
//   0            back to the start of the motion
//   x X y Y      move the path view left, right, down, up
//   w W          zoom the path view out, in;  a  fit the shown runs into the path view
//   Ctrl+S       save the window as a PNG picture and an SVG drawing in the working directory
//   c            console: new path and fn;  f  console: new fn
//   o            console: initial offset, steering limits, the sensor's delay and noise
//   h ?          the key help over the path view; any other key hides it and does its work
//   Esc          quit
// Mouse: the wheel zooms about the pointer, a left-button drag pans the path view.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/catalogue.h"

#include "console/conio.h"
#include "app/language.h"
#include "app/session.h"
#include "app/startup.h"
#include "desktop/usage.h"
#include "desktop/window.h"
#include "sim/batch.h"

int main(int argc, char** argv) {
  if (wantsUsage(argc, argv)) {
    // English unless Japanese is asked for: the dialogue's default is no request
    printUsage(stdout, helplanguage(argc, argv, langEn));
    return 0;
  }
  if (takelanguage(&argc, argv, "agvsim") != languageChosen) return 2;
  if (takepoints(&argc, argv, "agvsim") == pointsRefused) return 2;
  if (!takevehicle(&argc, argv, "agvsim")) return 2;
  if (const char* env = std::getenv("AGVSIM_THREADS")) {
    batchThreads = parsethreads(env);
    if (batchThreads == 0)
      std::fprintf(stderr, "agvsim: AGVSIM_THREADS=%.100s is not a whole number >= 1; using %d threads\n",
                   env, defaultthreads());
  }
  // At a terminal the user would answer the whole dialogue only to learn that
  // no window can open; say so first. A scripted run (input not a terminal)
  // keeps its order: the dialogue, then the window or its failure.
  if (isatty(STDIN_FILENO) && !displayopens(argc, argv)) {
    const char* name = displayname(argc, argv);
    if (name != nullptr)
      say(stderr, txNoDisplay, name);
    else
      say(stderr, txNoDisplaySet);
    return 1;
  }
  holdconsole();
  startup();
  if (dialogue() == dialogueEnd) std::exit(1);
  openWindow(&argc, argv);
  return 0;
}
