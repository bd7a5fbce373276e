/*
 * Answers a request for help and reports leftover arguments for the window program. The usage is
 * fixed text with gaps, which the path family table and the mechanism table fill, so those lists
 * follow their tables. The program's main function looks for the help request before it reads any
 * other option, and prints the usage to standard output. The warning comes much later, once GLUT's
 * initialisation has taken its own options out of argv.
 */
#include "desktop/usage.h"

#include <cstring>

#include "base/mechanisms.h"
#include "app/usagetext.h"

namespace {

// The usage around the list of the path families and the line of the
// mechanisms' keys ("  1 2 3        show the 2DW1C, 1FDW1FS, 1RDW1FS"), which
// list the family table and the mechanism table.
const char usageHead[] =
    "usage: agvsim [--help] [--lang ja|en] [--points FILE] [--wheelbase Lw] [--speeds V1,V2]\n"
    "              [GLUT options, e.g. -display :0 -geometry 800x800+0+0]\n"
    "Simulates path-following feedback control of three vehicle mechanisms under\n"
    "three feedback schemes and shows the runs in a window.\n"
    "  --help, -h   print this text and exit\n"
    "  --lang L     language of the console dialogue and the window title: ja (the\n"
    "               default) or en; AGVSIM_LANG=L does the same, the option wins\n"
    "  --points FILE  offer path 5, a natural cubic spline y(x) through the points\n"
    "               of FILE: lines x,y in metres, x increasing, 3 to 1000 points\n"
    "               (a header line and # comments allowed); a refused file ends\n"
    "               agvsim with status 2, naming the line\n"
    "  --wheelbase Lw  the vehicle's wheel base, 0.2 to 5 [m] (default 1)\n"
    "  --speeds V1,V2  its drive speeds, each 0.05 to 5 [m/s], V2 <= V1 (default\n"
    "               1,0.5): the gains are designed for V1; a refused value ends\n"
    "               agvsim with status 2\n"
    "Console dialogue (Japanese, or English with --lang en; numbers end with Enter):\n";
// then "  Input I=     path: 1 cosine, 2 cycloid, ..." from the family table
const char usageDialogue[] =
    "  fn=          natural frequency of the feedback loop [Hz], above 0\n"
    "  any key      opens the window (after 'c' or 'f': back to the window)\n"
    "Window keys:\n";
// Both lists are composed at compile time, so a table that outgrows the buffer stops the build
// instead of cutting the printed line short.
constexpr ComposedText mechanismKeys = composelist("", keysBySpace, "");
constexpr ComposedText mechanismNames = composelist("", namesOnly, "");
static_assert(mechanismKeys.complete && mechanismNames.complete, "the usage's list of mechanisms must fit");
// Unlike the line of the mechanisms, these keys are plain text: a changed key binding has to be
// edited here by hand.
const char usageTail[] =
    "  P d D        show scheme P (path known), d (unknown), D (unknown, curvature estimated)\n"
    "  u n          show the classic trackers: pure pursuit, Stanley (path known, 0.5 m/s)\n"
    "  v            compare: all five schemes of the shown mechanism at once, or back\n"
    "  g            mark the points the shown law steers by at the shown sample, or\n"
    "               not: the reference point R; pure pursuit's goal point G and its\n"
    "               look-ahead circle; Stanley's front point F and its foot on the path\n"
    "  s            advance the animation (2 samples, 3 on paths over 20 m)\n"
    "  Space        play the motion in real time, or stop it (from the start once ended)\n"
    "  + -          double, halve the playback speed (1/8x to 16x)\n"
    "  0            back to the start of the motion\n"
    "  x X y Y      move the path view left, right, down, up\n"
    "  w W          zoom the path view out, in\n"
    "  a            fit the shown runs into the path view (in compare all five)\n"
    "  Ctrl+S       save the window as agvsim-I<I>-AGV<n>-<scheme>-<sample>.png and\n"
    "               .svg in the working directory (-2, -3, ... instead of overwriting)\n"
    "  c            console: new path and fn\n"
    "  f            console: new fn for the same path\n"
    "  o            console: initial offset d0 [m] psi0 [deg] of the feedback runs\n"
    "               (0 0 clears it), then steering limits [deg] [deg/s], then the\n"
    "               sensor's delay [ms] and noise [m] [deg] (Enter keeps each); the\n"
    "               same path and fn are computed again\n"
    "  h ?          show or hide the key help over the path view (any other key\n"
    "               hides it and does its work)\n"
    "  Esc          quit\n"
    "Mouse: the wheel zooms about the pointer; dragging with the left button\n"
    "moves the path view.\n";

}  // namespace

// Compares whole arguments from argv[1] on, so --help counts at any position, even where another
// option's value would stand (--points --help), while --help=1 does not match.
bool wantsUsage(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

// The order of the pieces matters: usageHead ends with the dialogue's heading and usageDialogue
// with "Window keys:", so each generated line must directly follow its piece.
void printUsage(FILE* out) {
  constexpr int indent = 15;  // the column the texts of the dialogue's entries start in
  std::fputs(usageHead, out);
  printfamilies(out, "  Input I=     path: ", indent, "; then the family's constants");
  // Two spaces, the keys padded to 12 and one space make 15, the same column as indent: "1 2 3"
  // gets seven spaces of padding. Keys longer than 12 characters would not be cut but would push
  // the text to the right.
  std::fputs(usageDialogue, out);
  // the keys in the column of the other keys, their texts from column 15 on
  std::fprintf(out, "  %-12s show the %s\n", mechanismKeys.s, mechanismNames.s);
  std::fputs(usageTail, out);
}

// Call it only after glutInit has reduced argc and argv; earlier it would also name GLUT's own
// options, such as -display. It only warns, and the window still opens.
void warnUnknownArgs(int argc, char** argv) {
  // A count of 1 means that just the program's name is left.
  if (argc <= 1) return;
  std::fputs("agvsim: ignoring unknown arguments:", stderr);
  for (int i = 1; i < argc; i++) std::fprintf(stderr, " %s", argv[i]);
  std::fputs(" (agvsim --help lists the options)\n", stderr);
}
