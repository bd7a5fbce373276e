// Path selection menu: the path number I and the constants of its family.
#include "console/selectpath.h"

#include "base/catalogue.h"
#include "console/conio.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"

static void printmenu() {
  say(conOut, txMenuHeading);
  say(conOut, txMenuPositive);
  const PathFamily* rows[maxShownFamilies];
  const int n = shownfamilies(rows);
  for (int i = 0; i < n; ++i) say(conOut, rows[i]->texts.menu);
  prompt(txMenuInput);
}

// Asks for the constants of family f until they form a proper path.
// Returns 1, or 0 at end of input.
static int readconstants(const PathFamily& f) {
  if (f.I == pointsFamilyI) {  // its points are the file's: nothing to ask
    say(conOut, f.texts.prompt, pathPoints.name, pathPoints.n);
    return 1;
  }
  for (;;) {
    prompt(f.texts.prompt);
    const int count = pathconstantcount(f.I);
    double c[maxFamilyConstants] = {0.0, 0.0, 0.0};
    ReadResult r = readOk;
    for (int j = 0; j < count && r == readOk; j++) r = readreal(c[j]);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      say(conOut, txNotNumber);
      continue;
    }
    // all read: they replace the old ones, and a refused set is read anew
    for (int j = 0; j < count; j++) *pathconstant(f.I, j) = c[j];
    if (pathconstantsvalid(f.I)) return 1;  // setpath derives the rest
  }
}

int selectpath() {
  for (;;) {
    printmenu();
    int I = 0;
    const ReadResult r = readint(I);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      say(conOut, txNotNumber);
      continue;
    }
    pathParams.I = I;
    if (I <= 0) continue;
    const PathFamily* f = pathfamily(I);
    if (f == nullptr) {
      say(conOut, txPathRetry, I);
      continue;
    }
    if (!readconstants(*f)) return 0;
    setpath(I);
    return 1;
  }
}
