// The table of the path families.
#include "path/families.h"

using P = PathParameters;

// The polar families are numbered from 11: any I <= 10 is Cartesian (curves.h).
const PathFamily pathFamilies[NFAMILY] = {
    {1, "cosine", 3, {{&P::A1, "A", true, 1.0}, {&P::L1, "L", false, 2.0}, {&P::n1, "n", false, 2.0}},
     {&P::A1, &P::L1, &P::n1},
     {"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) ",
      "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n=",
      "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A=%5.2f[m] L=%5.2f[m] 波数n=%3.1f",
      "\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=%4.2f L=%4.2f 波数n=%3.1f", nullptr},
     false},
    {2, "cycloid", 2, {{&P::A2, "A", true, 2.0}, {&P::L2, "L", false, 2.0}, {}},
     {&P::A2, &P::L2, nullptr},
     {"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) ",
      "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L=",
      "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) A=%5.2f[m] L=%5.2f[m]",
      "\n (3-2)  サイクロイド y=A*(x-L/2π*sin(2πx/L)) A=%4.2f L=%4.2f", nullptr},
     false},
    {3, "quadratic", 2, {{&P::A3, "A", true, 1.0}, {&P::L3, "L", false, 1.0}, {}},
     {&P::A3, &P::L3, nullptr},
     {"\n I=3  : 2次関数 y=A*(x/L)^2 ", "\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=",
      "\n I=3  : 2次関数 y=A*(x/L)^2 A=%5.2f[m] L=%5.2f[m]", "\n (3-3)  2次関数 y=A*(x/L)^2 A=%4.2f L=%4.2f",
      nullptr},
     false},
    {4, "cubic", 2, {{&P::A4, "A", true, 1.0}, {&P::L4, "L", false, 2.0}, {}},
     {&P::A4, &P::L4, nullptr},
     {"\n I=4  : 3次関数 y=A*(x/L)^3 ", "\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=",
      "\n I=4  : 3次関数 y=A*(x/L)^3 A=%5.2f[m] L=%5.2f[m]", "\n (3-4)  3次関数 y=A*(x/L)^3 A=%4.2f L=%4.2f",
      nullptr},
     false},
    {11, "ellipse", 2, {{&P::A11, "A", false, 2.0}, {&P::B11, "B", false, 1.0}, {}},
     {&P::A11, &P::B11, nullptr},
     {"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) ",
      "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B=",
      "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A=%5.2f[m] B=%5.2f[m]",
      "\n (3-11) 楕円 r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=%4.2f B=%4.2f", nullptr},
     false},
    {12, "Archimedes spiral", 2, {{&P::A12, "A", false, 1.0}, {&P::n12, "n", false, 2.0}, {}},
     {&P::A12, &P::n12, nullptr},
     {"\n I=12 : アルキメデス螺旋 r=A*(β/2π) ",
      "\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n=",
      "\n I=12 : アルキメデス螺旋 r=A*β/2π Aと巻数 A=%5.2f[m] n=%7.4f",
      "\n (3-12) アルキメデス螺旋 r=A*(β/2π) A=%4.2f 巻数n=%4.2f", nullptr},
     false},
    {13, "cardioid", 1, {{&P::A13, "A", false, 1.0}, {}, {}},
     {&P::A13, &P::B13, nullptr},
     {"\n I=13 : カーディオイド r=A*(B-cosβ) ", "\n I=13 : カーディオイド r=A(B-cosβ) を選択 A=",
      "\n I=13 : カーディオイド r=A(B-cosβ) A=%5.2f[m] B=%5.2f[m]",
      "\n (3-13) Cardioid r=A*(B-cosβ) A=%4.2f B=%4.2f", nullptr},
     false},
    {14, "rose", 2, {{&P::A14, "A", false, 1.0}, {&P::n14, "n", false, 3.0}, {}},
     {&P::A14, &P::n14, nullptr},
     {"\n I=14 : 正葉線 r=A*sin(nβ) ", "\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)=",
      "\n I=14 : 正葉線 r=A*sin(nβ) A=%5.2f[m] n=%7.4f",
      // printed with A14 and the whole petal number, or its reciprocal's
      "\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=%d", "\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=1/%d"},
     false},
    {15, "circular arc", 2, {{&P::R15, "R", false, 1.0}, {&P::n15, "n", false, 1.0}, {}},
     {&P::R15, &P::n15, nullptr},
     {"\n I=15 : 円弧   r=R ", "\n I=15 : 円弧 r=R を選択 R n(=任意正数)=",
      "\n I=15 : 円弧 r=R R=%5.2f[m] 巻数n=%7.4f", "\n (3-15) 円弧 r=R R=%4.2f 巻数n=%4.2f", nullptr},
     false},
    {16, "wavy circle", 2, {{&P::A16, "A", true, 0.2}, {&P::n16, "n", true, 4.0}, {}},
     {&P::A16, &P::n16, nullptr},
     {"\n I=16 : 波打ち円  r=R+A*cos(nβ) ", "\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)=",
      "\n I=16 : 波打ち円 r=R+A*cos(nβ) R=2[m] A=%5.2f[m] 波数n=%7.4f",
      "\n (3-16) 波打ち円 r=R+A*cos(nβ) R=2[m] A=%4.2f 波数n=%4.2f", nullptr},
     true},
};

const PathFamily* pathfamily(int I) {
  for (const PathFamily& f : pathFamilies)
    if (f.I == I) return &f;
  return nullptr;
}
