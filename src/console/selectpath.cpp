// Path selection menu: the path number I and the constants of its family.
#include "console/selectpath.h"

#include "console/conio.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"

// One curve family as the menu asks for it; which constants it reads, and which
// values are refused, is the shared rule of pathcheck.
struct FamilyPrompt {
  int I;
  const char* prompt;
};

static const FamilyPrompt families[] = {
    {1, "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n="},
    {2, "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L="},
    {3, "\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L="},
    {4, "\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L="},
    {11, "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B="},
    {12, "\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n="},
    {13, "\n I=13 : カーディオイド r=A(B-cosβ) を選択 A="},
    {14, "\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)="},
    {15, "\n I=15 : 円弧 r=R を選択 R n(=任意正数)="},
    {16, "\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)="},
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

// Asks for the constants of family f until they form a proper path.
// Returns 1, or 0 at end of input.
static int readconstants(const FamilyPrompt& f) {
  for (;;) {
    std::fprintf(conOut, "%s", f.prompt);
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
