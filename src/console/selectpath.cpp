// Path selection menu: the path number I and the constants of its family.
#include "console/selectpath.h"

#include <cmath>

#include "console/conio.h"
#include "path/curves.h"
#include "path/pathsetup.h"

// One curve family as the menu asks for it: its prompt and the constants typed.
struct FamilyPrompt {
  int I;
  const char* prompt;
  int count;  // constants read, 1..3
};

static const FamilyPrompt families[] = {
    {1, "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n=", 3},
    {2, "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L=", 2},
    {3, "\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=", 2},
    {4, "\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=", 2},
    {11, "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B=", 2},
    {12, "\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n=", 2},
    {13, "\n I=13 : カーディオイド r=A(B-cosβ) を選択 A=", 1},
    {14, "\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)=", 2},
    {15, "\n I=15 : 円弧 r=R を選択 R n(=任意正数)=", 2},
    {16, "\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)=", 2},
};

static const FamilyPrompt* familyof(int I) {
  for (const FamilyPrompt& f : families)
    if (f.I == I) return &f;
  return nullptr;
}

static void printmenu() {
  std::fprintf(conOut, "\n\n CP経路曲線を設定・変更　　曲線番号入力");
  std::fprintf(conOut, "\n 定数は全て正値");
  std::fprintf(conOut, "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) ");
  std::fprintf(conOut, "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) ");
  std::fprintf(conOut, "\n I=3  : 2次関数 y=A*(x/L)^2 ");
  std::fprintf(conOut, "\n I=4  : 3次関数 y=A*(x/L)^3 ");
  std::fprintf(conOut, "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) ");
  std::fprintf(conOut, "\n I=12 : アルキメデス螺旋 r=A*(β/2π) ");
  std::fprintf(conOut, "\n I=13 : カーディオイド r=A*(B-cosβ) ");
  std::fprintf(conOut, "\n I=14 : 正葉線 r=A*sin(nβ) ");
  std::fprintf(conOut, "\n I=15 : 円弧   r=R ");
  std::fprintf(conOut, "\n I=16 : 波打ち円  r=R+A*cos(nβ) ");
  std::fprintf(conOut, "\n Input I= ");
}

// Stores the typed constants c[0..] of family I in pathParams.
static void storeconstants(int I, const double c[3]) {
  PathParameters& p = pathParams;
  switch (I) {
    case 1: p.A1 = c[0]; p.L1 = c[1]; p.n1 = c[2]; break;
    case 2: p.A2 = c[0]; p.L2 = c[1]; break;
    case 3: p.A3 = c[0]; p.L3 = c[1]; break;
    case 4: p.A4 = c[0]; p.L4 = c[1]; break;
    case 11: p.A11 = c[0]; p.B11 = c[1]; break;
    case 12: p.A12 = c[0]; p.n12 = c[1]; break;
    case 13: p.A13 = c[0]; break;
    case 14: p.A14 = c[0]; p.n14 = c[1]; break;
    case 15: p.R15 = c[0]; p.n15 = c[1]; break;
    case 16: p.A16 = c[0]; p.n16 = c[1]; break;
    default: break;
  }
}

// A constant that may be zero: an amplitude of a Cartesian curve (zero is a
// straight line along x) or of the wavy circle's wave (zero is a plain circle).
static bool positiveorzero(double v) { return std::isfinite(v) && v >= 0.0; }
// Every other constant is a length, a count of turns, waves or petals, or a
// scale of a polar curve: zero collapses the path to a point or divides by zero.
static bool positive(double v) { return std::isfinite(v) && v > 0.0; }

// 1 if the constants of family I in pathParams make a proper path.
static int constantsvalid(int I) {
  const PathParameters& p = pathParams;
  switch (I) {
    case 1: return positiveorzero(p.A1) && positive(p.L1) && positive(p.n1);
    case 2: return positiveorzero(p.A2) && positive(p.L2);
    case 3: return positiveorzero(p.A3) && positive(p.L3);
    case 4: return positiveorzero(p.A4) && positive(p.L4);
    case 11: return positive(p.A11) && positive(p.B11);
    case 12: return positive(p.A12) && positive(p.n12);
    case 13: return positive(p.A13);
    case 14: return positive(p.A14) && positive(p.n14);
    case 15: return positive(p.R15) && positive(p.n15);
    case 16: return positiveorzero(p.A16) && positiveorzero(p.n16);
    default: return 0;
  }
}

// Asks for the constants of family f until they form a proper path.
// Returns 1, or 0 at end of input.
static int readconstants(const FamilyPrompt& f) {
  for (;;) {
    std::fprintf(conOut, "%s", f.prompt);
    double c[3] = {0.0, 0.0, 0.0};
    ReadResult r = readOk;
    for (int i = 0; i < f.count && r == readOk; i++) r = readreal(c[i]);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      std::fprintf(conOut, "\n 入力が数値でない．入力し直し");
      continue;
    }
    storeconstants(f.I, c);
    if (constantsvalid(f.I)) {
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
    const FamilyPrompt* f = familyof(I);
    if (f == nullptr) {
      std::fprintf(conOut, "\n I=%d  やり直し", I);
      continue;
    }
    if (!readconstants(*f)) return 0;
    setpath(I);
    return 1;
  }
}
