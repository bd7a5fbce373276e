// The path families, one row each: number, name, the console's texts, the
// constants the user types with their defaults and acceptance rule, and what
// the view draws for a family alone. The menu, the prompts, the reports, the
// exporter's usage and --params, the figure titles and the tests read this table.
#pragma once

#include "base/catalogue.h"
#include "path/pathparams.h"

// Most constants any family asks for (the cosine's A L n).
constexpr int maxFamilyConstants = 3;

// One constant the user types for a family.
struct FamilyConstant {
  double PathParameters::*field;  // where it is kept
  const char* name;               // its name in prompts and --params ("A", "L", "n", "B", "R")
  bool zeroOk;                    // zero still makes a path (an amplitude, a wave of 0)
  double initial;                 // start-up default
};

// The console's texts of a family, in Japanese and English (the formats take
// the values of PathFamily::shown in order).
struct FamilyTexts {
  Bilingual menu;       // its line in the path menu
  Bilingual prompt;     // the question for its constants
  Bilingual oldPath;    // the old-path line before a new path is chosen
  Bilingual cpLine;     // the (3-I) line of the settings report
  Bilingual cpLineAlt;  // the rose only: its line for a reciprocal petal number, else both null
};

struct PathFamily {
  int I;             // path number
  const char* name;  // English name: the exporter's usage and the figure titles
  int count;         // constants asked, in the dialogue's order
  FamilyConstant c[maxFamilyConstants];
  double PathParameters::*shown[3];  // the values the report lines print (nullptr: none)
  FamilyTexts texts;
  bool baseCircle;  // the view draws the circle r = R16 under the path (the wavy circle)
};

// The table: one row per family, in the menu's order.
// The polar families are numbered from 11: any I <= 10 is Cartesian (curves.h).
inline constexpr PathFamily pathFamilies[] = {
    {1, "cosine", 3, {{&PathParameters::A1, "A", true, 1.0},
                      {&PathParameters::L1, "L", false, 2.0},
                      {&PathParameters::n1, "n", false, 2.0}},
     {&PathParameters::A1, &PathParameters::L1, &PathParameters::n1},
     {{"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) ",
       "\n I=1  : cosine y=A*(1-cos(2πx/L)) "},
      {"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n=",
       "\n I=1  : cosine y=A*(1-cos(2πx/L)) chosen  amplitude A [m], wavelength L [m], number of waves n ="},
      {"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A=%5.2f[m] L=%5.2f[m] 波数n=%3.1f",
       "\n I=1  : cosine y=A*(1-cos(2πx/L)) A=%5.2f[m] L=%5.2f[m] waves n=%3.1f"},
      {"\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=%4.2f L=%4.2f 波数n=%3.1f",
       "\n (3-1)  cosine y=A*(1-cos(2πx/L)) A=%4.2f L=%4.2f waves n=%3.1f"},
      {nullptr, nullptr}},
     false},
    {2, "cycloid", 2, {{&PathParameters::A2, "A", true, 2.0}, {&PathParameters::L2, "L", false, 2.0}, {}},
     {&PathParameters::A2, &PathParameters::L2, nullptr},
     {{"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) ",
       "\n I=2  : cycloid y=A*(x-L/2π*sin(2πx/L)) "},
      {"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L=",
       "\n I=2  : cycloid y=A*(x-L/2π*sin(2πx/L)) chosen  mean slope A, wavelength L [m] ="},
      {"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) A=%5.2f[m] L=%5.2f[m]",
       "\n I=2  : cycloid y=A*(x-L/2π*sin(2πx/L)) A=%5.2f[m] L=%5.2f[m]"},
      {"\n (3-2)  サイクロイド y=A*(x-L/2π*sin(2πx/L)) A=%4.2f L=%4.2f",
       "\n (3-2)  cycloid y=A*(x-L/2π*sin(2πx/L)) A=%4.2f L=%4.2f"},
      {nullptr, nullptr}},
     false},
    {3, "quadratic", 2, {{&PathParameters::A3, "A", true, 1.0}, {&PathParameters::L3, "L", false, 1.0}, {}},
     {&PathParameters::A3, &PathParameters::L3, nullptr},
     {{"\n I=3  : 2次関数 y=A*(x/L)^2 ",
       "\n I=3  : quadratic y=A*(x/L)^2 "},
      {"\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=",
       "\n I=3  : quadratic y=A*(x/L)^2 chosen  A [m], L [m] (y=A at x=L) ="},
      {"\n I=3  : 2次関数 y=A*(x/L)^2 A=%5.2f[m] L=%5.2f[m]",
       "\n I=3  : quadratic y=A*(x/L)^2 A=%5.2f[m] L=%5.2f[m]"},
      {"\n (3-3)  2次関数 y=A*(x/L)^2 A=%4.2f L=%4.2f",
       "\n (3-3)  quadratic y=A*(x/L)^2 A=%4.2f L=%4.2f"},
      {nullptr, nullptr}},
     false},
    {4, "cubic", 2, {{&PathParameters::A4, "A", true, 1.0}, {&PathParameters::L4, "L", false, 2.0}, {}},
     {&PathParameters::A4, &PathParameters::L4, nullptr},
     {{"\n I=4  : 3次関数 y=A*(x/L)^3 ",
       "\n I=4  : cubic y=A*(x/L)^3 "},
      {"\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=",
       "\n I=4  : cubic y=A*(x/L)^3 chosen  A [m], L [m] (y=A at x=L) ="},
      {"\n I=4  : 3次関数 y=A*(x/L)^3 A=%5.2f[m] L=%5.2f[m]",
       "\n I=4  : cubic y=A*(x/L)^3 A=%5.2f[m] L=%5.2f[m]"},
      {"\n (3-4)  3次関数 y=A*(x/L)^3 A=%4.2f L=%4.2f",
       "\n (3-4)  cubic y=A*(x/L)^3 A=%4.2f L=%4.2f"},
      {nullptr, nullptr}},
     false},
    {11, "ellipse", 2, {{&PathParameters::A11, "A", false, 2.0}, {&PathParameters::B11, "B", false, 1.0}, {}},
     {&PathParameters::A11, &PathParameters::B11, nullptr},
     {{"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) ",
       "\n I=11 : ellipse r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) "},
      {"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B=",
       "\n I=11 : ellipse r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) chosen  half-axes A [m], B [m] ="},
      {"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A=%5.2f[m] B=%5.2f[m]",
       "\n I=11 : ellipse r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A=%5.2f[m] B=%5.2f[m]"},
      {"\n (3-11) 楕円 r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=%4.2f B=%4.2f",
       "\n (3-11) ellipse r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=%4.2f B=%4.2f"},
      {nullptr, nullptr}},
     false},
    {12, "Archimedes spiral", 2, {{&PathParameters::A12, "A", false, 1.0},
                                  {&PathParameters::n12, "n", false, 2.0},
                                  {}},
     {&PathParameters::A12, &PathParameters::n12, nullptr},
     {{"\n I=12 : アルキメデス螺旋 r=A*(β/2π) ",
       "\n I=12 : Archimedes spiral r=A*(β/2π) "},
      {"\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n=",
       "\n I=12 : Archimedes spiral r=A*(β/2π) chosen  A [m] (growth per turn), turns n (any positive number) ="},
      {"\n I=12 : アルキメデス螺旋 r=A*β/2π Aと巻数 A=%5.2f[m] n=%7.4f",
       "\n I=12 : Archimedes spiral r=A*β/2π A and turns A=%5.2f[m] n=%7.4f"},
      {"\n (3-12) アルキメデス螺旋 r=A*(β/2π) A=%4.2f 巻数n=%4.2f",
       "\n (3-12) Archimedes spiral r=A*(β/2π) A=%4.2f turns n=%4.2f"},
      {nullptr, nullptr}},
     false},
    {13, "cardioid", 1, {{&PathParameters::A13, "A", false, 1.0}, {}, {}},
     {&PathParameters::A13, &PathParameters::B13, nullptr},
     {{"\n I=13 : カーディオイド r=A*(B-cosβ) ",
       "\n I=13 : cardioid r=A*(B-cosβ) "},
      {"\n I=13 : カーディオイド r=A(B-cosβ) を選択 A=",
       "\n I=13 : cardioid r=A(B-cosβ) chosen  A [m] ="},
      {"\n I=13 : カーディオイド r=A(B-cosβ) A=%5.2f[m] B=%5.2f[m]",
       "\n I=13 : cardioid r=A(B-cosβ) A=%5.2f[m] B=%5.2f[m]"},
      {"\n (3-13) Cardioid r=A*(B-cosβ) A=%4.2f B=%4.2f",
       "\n (3-13) Cardioid r=A*(B-cosβ) A=%4.2f B=%4.2f"},
      {nullptr, nullptr}},
     false},
    {14, "rose", 2, {{&PathParameters::A14, "A", false, 1.0}, {&PathParameters::n14, "n", false, 3.0}, {}},
     {&PathParameters::A14, &PathParameters::n14, nullptr},
     {{"\n I=14 : 正葉線 r=A*sin(nβ) ",
       "\n I=14 : rose r=A*sin(nβ) "},
      {"\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)=",
       "\n I=14 : rose r=A*sin(nβ) chosen  A [m], petal number n (1, 2, ... or 1/2, 1/3, ...) ="},
      {"\n I=14 : 正葉線 r=A*sin(nβ) A=%5.2f[m] n=%7.4f",
       "\n I=14 : rose r=A*sin(nβ) A=%5.2f[m] n=%7.4f"},
      // printed with A14 and the whole petal number, or its reciprocal's
      {"\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=%d",
       "\n (3-14) rose r=A*sin(nβ) A=%4.2f n=%d"},
      {"\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=1/%d",
       "\n (3-14) rose r=A*sin(nβ) A=%4.2f n=1/%d"}},
     false},
    {15, "circular arc", 2, {{&PathParameters::R15, "R", false, 1.0},
                             {&PathParameters::n15, "n", false, 1.0},
                             {}},
     {&PathParameters::R15, &PathParameters::n15, nullptr},
     {{"\n I=15 : 円弧   r=R ",
       "\n I=15 : circular arc   r=R "},
      {"\n I=15 : 円弧 r=R を選択 R n(=任意正数)=",
       "\n I=15 : circular arc r=R chosen  R [m], turns n (any positive number) ="},
      {"\n I=15 : 円弧 r=R R=%5.2f[m] 巻数n=%7.4f",
       "\n I=15 : circular arc r=R R=%5.2f[m] turns n=%7.4f"},
      {"\n (3-15) 円弧 r=R R=%4.2f 巻数n=%4.2f",
       "\n (3-15) circular arc r=R R=%4.2f turns n=%4.2f"},
      {nullptr, nullptr}},
     false},
    {16, "wavy circle", 2, {{&PathParameters::A16, "A", true, 0.2},
                            {&PathParameters::n16, "n", true, 4.0},
                            {}},
     {&PathParameters::A16, &PathParameters::n16, nullptr},
     {{"\n I=16 : 波打ち円  r=R+A*cos(nβ) ",
       "\n I=16 : wavy circle  r=R+A*cos(nβ) "},
      {"\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)=",
       "\n I=16 : wavy circle r=R+A*cos(nβ) chosen  R=2[m], amplitude A [m], waves n (any positive number) ="},
      {"\n I=16 : 波打ち円 r=R+A*cos(nβ) R=2[m] A=%5.2f[m] 波数n=%7.4f",
       "\n I=16 : wavy circle r=R+A*cos(nβ) R=2[m] A=%5.2f[m] waves n=%7.4f"},
      {"\n (3-16) 波打ち円 r=R+A*cos(nβ) R=2[m] A=%4.2f 波数n=%4.2f",
       "\n (3-16) wavy circle r=R+A*cos(nβ) R=2[m] A=%4.2f waves n=%4.2f"},
      {nullptr, nullptr}},
     true},
};

// Number of families in the table.
constexpr int NFAMILY = sizeof pathFamilies / sizeof pathFamilies[0];

// The path through the points of a file (path/pathpoints.h): a natural cubic
// spline y(x), u = x - x1. Its row stands outside the table, offered only
// while a points file is loaded (agvsim --points, agvsim-export --points):
// without one, the menu, the usage texts, pathfamily and every walk of the
// table see the ten families above. It asks for no constants; its prompt,
// old-path and report lines print the file's name and its number of points.
constexpr int pointsFamilyI = 5;
inline constexpr PathFamily pointsFamily = {
    pointsFamilyI, "spline through points", 0, {{}, {}, {}}, {nullptr, nullptr, nullptr},
    {{"\n I=5  : 点列スプライン y(x) ",
      "\n I=5  : spline through points y(x) "},
     {"\n I=5  : 点列スプライン y(x) を選択 点列ファイル %.200s 点数%d",
      "\n I=5  : spline through points y(x) chosen  points file %.200s points %d"},
     {"\n I=5  : 点列スプライン y(x) 点列ファイル %.200s 点数%d",
      "\n I=5  : spline through points y(x) points file %.200s points %d"},
     {"\n (3-5)  点列スプライン y(x) %.200s 点数%d",
      "\n (3-5)  spline through points y(x) %.200s points %d"},
     {nullptr, nullptr}},
    false};

// the row of path number I, or nullptr when I is no family (the points
// family only while a points file is loaded).
const PathFamily* pathfamily(int I);
// Most rows the menu lists: the table's and the points family's.
constexpr int maxShownFamilies = NFAMILY + 1;
// writes the rows the menu lists, in its order, into rows and returns their
// number: the table, and the points family after the Cartesian curves below
// it while a points file is loaded.
int shownfamilies(const PathFamily* rows[maxShownFamilies]);
// writes the family's Japanese name, the word its path menu line gives after
// "I=1  : " ("余弦関数"), into buf of size bytes (cut short to fit).
void japanesefamilyname(const PathFamily& f, char* buf, int size);
