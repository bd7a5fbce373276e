// Path selection menu: the path number I and the constants of its family.
#include "console/selectpath.h"

#include "console/conio.h"
#include "path/families.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"

static void printmenu() {
  std::fprintf(conOut, "\n\n CP経路曲線を設定・変更　　曲線番号入力");
  std::fprintf(conOut, "\n 定数は全て正値");
  for (const PathFamily& f : pathFamilies) std::fprintf(conOut, "%s", f.texts.menu);
  std::fprintf(conOut, "\n Input I= ");
}

// Asks for the constants of family f until they form a proper path.
// Returns 1, or 0 at end of input.
static int readconstants(const PathFamily& f) {
  for (;;) {
    std::fprintf(conOut, "%s", f.texts.prompt);
    const int count = pathconstantcount(f.I);
    double c[maxFamilyConstants] = {0.0, 0.0, 0.0};
    ReadResult r = readOk;
    for (int j = 0; j < count && r == readOk; j++) r = readreal(c[j]);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      std::fprintf(conOut, "\n 入力が数値でない．入力し直し");
      continue;
    }
    // all read: they replace the old ones, and a refused set is read anew
    for (int j = 0; j < count; j++) *pathconstant(f.I, j) = c[j];
    if (pathconstantsvalid(f.I)) {
      if (f.I == 2) pathParams.k2 = TWO_PI / pathParams.L2;
      return 1;
    }
  }
}

int selectpath() {
  for (;;) {
    printmenu();
    int I = 0;
    const ReadResult r = readint(I);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      std::fprintf(conOut, "\n 入力が数値でない．入力し直し");
      continue;
    }
    pathParams.I = I;
    if (I <= 0) continue;
    const PathFamily* f = pathfamily(I);
    if (f == nullptr) {
      std::fprintf(conOut, "\n I=%d  やり直し", I);
      continue;
    }
    if (!readconstants(*f)) return 0;
    setpath(I);
    return 1;
  }
}
