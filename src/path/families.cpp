// The table of the path families.
#include "path/families.h"

using P = PathParameters;

// The polar families are numbered from 11: any I <= 10 is Cartesian (curves.h).
constexpr PathFamily pathFamilies[NFAMILY] = {
    {1, "cosine", 3, {{&P::A1, "A", true, 1.0}, {&P::L1, "L", false, 2.0}, {&P::n1, "n", false, 2.0}},
     {&P::A1, &P::L1, &P::n1},
     {{"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) ",
       "\n I=1  : cosine y=A*(1-cos(2πx/L)) "},
      {"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n=",
       "\n I=1  : cosine y=A*(1-cos(2πx/L)) chosen  set A,L,number of waves n A L n="},
      {"\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A=%5.2f[m] L=%5.2f[m] 波数n=%3.1f",
       "\n I=1  : cosine y=A*(1-cos(2πx/L)) A=%5.2f[m] L=%5.2f[m] waves n=%3.1f"},
      {"\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=%4.2f L=%4.2f 波数n=%3.1f",
       "\n (3-1)  cosine y=A*(1-cos(2πx/L)) A=%4.2f L=%4.2f waves n=%3.1f"},
      {nullptr, nullptr}},
     false},
    {2, "cycloid", 2, {{&P::A2, "A", true, 2.0}, {&P::L2, "L", false, 2.0}, {}},
     {&P::A2, &P::L2, nullptr},
     {{"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) ",
       "\n I=2  : cycloid y=A*(x-L/2π*sin(2πx/L)) "},
      {"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L=",
       "\n I=2  : cycloid y=A*(x-L/2π*sin(2πx/L)) chosen A L="},
      {"\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) A=%5.2f[m] L=%5.2f[m]",
       "\n I=2  : cycloid y=A*(x-L/2π*sin(2πx/L)) A=%5.2f[m] L=%5.2f[m]"},
      {"\n (3-2)  サイクロイド y=A*(x-L/2π*sin(2πx/L)) A=%4.2f L=%4.2f",
       "\n (3-2)  cycloid y=A*(x-L/2π*sin(2πx/L)) A=%4.2f L=%4.2f"},
      {nullptr, nullptr}},
     false},
    {3, "quadratic", 2, {{&P::A3, "A", true, 1.0}, {&P::L3, "L", false, 1.0}, {}},
     {&P::A3, &P::L3, nullptr},
     {{"\n I=3  : 2次関数 y=A*(x/L)^2 ",
       "\n I=3  : quadratic y=A*(x/L)^2 "},
      {"\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=",
       "\n I=3  : quadratic y=A*(x/L)^2 chosen  A L="},
      {"\n I=3  : 2次関数 y=A*(x/L)^2 A=%5.2f[m] L=%5.2f[m]",
       "\n I=3  : quadratic y=A*(x/L)^2 A=%5.2f[m] L=%5.2f[m]"},
      {"\n (3-3)  2次関数 y=A*(x/L)^2 A=%4.2f L=%4.2f",
       "\n (3-3)  quadratic y=A*(x/L)^2 A=%4.2f L=%4.2f"},
      {nullptr, nullptr}},
     false},
    {4, "cubic", 2, {{&P::A4, "A", true, 1.0}, {&P::L4, "L", false, 2.0}, {}},
     {&P::A4, &P::L4, nullptr},
     {{"\n I=4  : 3次関数 y=A*(x/L)^3 ",
       "\n I=4  : cubic y=A*(x/L)^3 "},
      {"\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=",
       "\n I=4  : cubic y=A*(x/L)^3 chosen A L="},
      {"\n I=4  : 3次関数 y=A*(x/L)^3 A=%5.2f[m] L=%5.2f[m]",
       "\n I=4  : cubic y=A*(x/L)^3 A=%5.2f[m] L=%5.2f[m]"},
      {"\n (3-4)  3次関数 y=A*(x/L)^3 A=%4.2f L=%4.2f",
       "\n (3-4)  cubic y=A*(x/L)^3 A=%4.2f L=%4.2f"},
      {nullptr, nullptr}},
     false},
    {11, "ellipse", 2, {{&P::A11, "A", false, 2.0}, {&P::B11, "B", false, 1.0}, {}},
     {&P::A11, &P::B11, nullptr},
     {{"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) ",
       "\n I=11 : ellipse r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) "},
      {"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B=",
       "\n I=11 : ellipse r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) chosen A B="},
      {"\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A=%5.2f[m] B=%5.2f[m]",
       "\n I=11 : ellipse r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A=%5.2f[m] B=%5.2f[m]"},
      {"\n (3-11) 楕円 r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=%4.2f B=%4.2f",
       "\n (3-11) ellipse r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=%4.2f B=%4.2f"},
      {nullptr, nullptr}},
     false},
    {12, "Archimedes spiral", 2, {{&P::A12, "A", false, 1.0}, {&P::n12, "n", false, 2.0}, {}},
     {&P::A12, &P::n12, nullptr},
     {{"\n I=12 : アルキメデス螺旋 r=A*(β/2π) ",
       "\n I=12 : Archimedes spiral r=A*(β/2π) "},
      {"\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n=",
       "\n I=12 : Archimedes spiral r=A*(β/2π) chosen type A and the number of turns (any positive number) A n="},
      {"\n I=12 : アルキメデス螺旋 r=A*β/2π Aと巻数 A=%5.2f[m] n=%7.4f",
       "\n I=12 : Archimedes spiral r=A*β/2π A and turns A=%5.2f[m] n=%7.4f"},
      {"\n (3-12) アルキメデス螺旋 r=A*(β/2π) A=%4.2f 巻数n=%4.2f",
       "\n (3-12) Archimedes spiral r=A*(β/2π) A=%4.2f turns n=%4.2f"},
      {nullptr, nullptr}},
     false},
    {13, "cardioid", 1, {{&P::A13, "A", false, 1.0}, {}, {}},
     {&P::A13, &P::B13, nullptr},
     {{"\n I=13 : カーディオイド r=A*(B-cosβ) ",
       "\n I=13 : cardioid r=A*(B-cosβ) "},
      {"\n I=13 : カーディオイド r=A(B-cosβ) を選択 A=",
       "\n I=13 : cardioid r=A(B-cosβ) chosen A="},
      {"\n I=13 : カーディオイド r=A(B-cosβ) A=%5.2f[m] B=%5.2f[m]",
       "\n I=13 : cardioid r=A(B-cosβ) A=%5.2f[m] B=%5.2f[m]"},
      {"\n (3-13) Cardioid r=A*(B-cosβ) A=%4.2f B=%4.2f",
       "\n (3-13) Cardioid r=A*(B-cosβ) A=%4.2f B=%4.2f"},
      {nullptr, nullptr}},
     false},
    {14, "rose", 2, {{&P::A14, "A", false, 1.0}, {&P::n14, "n", false, 3.0}, {}},
     {&P::A14, &P::n14, nullptr},
     {{"\n I=14 : 正葉線 r=A*sin(nβ) ",
       "\n I=14 : rose r=A*sin(nβ) "},
      {"\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)=",
       "\n I=14 : rose r=A*sin(nβ) chosen A n(=1,2,...,1/2,1/3,...)="},
      {"\n I=14 : 正葉線 r=A*sin(nβ) A=%5.2f[m] n=%7.4f",
       "\n I=14 : rose r=A*sin(nβ) A=%5.2f[m] n=%7.4f"},
      // printed with A14 and the whole petal number, or its reciprocal's
      {"\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=%d",
       "\n (3-14) rose r=A*sin(nβ) A=%4.2f n=%d"},
      {"\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=1/%d",
       "\n (3-14) rose r=A*sin(nβ) A=%4.2f n=1/%d"}},
     false},
    {15, "circular arc", 2, {{&P::R15, "R", false, 1.0}, {&P::n15, "n", false, 1.0}, {}},
     {&P::R15, &P::n15, nullptr},
     {{"\n I=15 : 円弧   r=R ",
       "\n I=15 : circular arc   r=R "},
      {"\n I=15 : 円弧 r=R を選択 R n(=任意正数)=",
       "\n I=15 : circular arc r=R chosen R n(=any positive number)="},
      {"\n I=15 : 円弧 r=R R=%5.2f[m] 巻数n=%7.4f",
       "\n I=15 : circular arc r=R R=%5.2f[m] turns n=%7.4f"},
      {"\n (3-15) 円弧 r=R R=%4.2f 巻数n=%4.2f",
       "\n (3-15) circular arc r=R R=%4.2f turns n=%4.2f"},
      {nullptr, nullptr}},
     false},
    {16, "wavy circle", 2, {{&P::A16, "A", true, 0.2}, {&P::n16, "n", true, 4.0}, {}},
     {&P::A16, &P::n16, nullptr},
     {{"\n I=16 : 波打ち円  r=R+A*cos(nβ) ",
       "\n I=16 : wavy circle  r=R+A*cos(nβ) "},
      {"\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)=",
       "\n I=16 : wavy circle r=R+A*cos(nβ) chosen R=2[m], A n(=any positive number)="},
      {"\n I=16 : 波打ち円 r=R+A*cos(nβ) R=2[m] A=%5.2f[m] 波数n=%7.4f",
       "\n I=16 : wavy circle r=R+A*cos(nβ) R=2[m] A=%5.2f[m] waves n=%7.4f"},
      {"\n (3-16) 波打ち円 r=R+A*cos(nβ) R=2[m] A=%4.2f 波数n=%4.2f",
       "\n (3-16) wavy circle r=R+A*cos(nβ) R=2[m] A=%4.2f waves n=%4.2f"},
      {nullptr, nullptr}},
     true},
};

// A text pair is sound when both texts are there and not empty (or both
// absent, for the rose's second report line) and the English has the
// Japanese printf conversions.
static constexpr bool soundtexts(const Bilingual& b, bool optional) {
  if (b.ja == nullptr || b.en == nullptr) return optional && b.ja == nullptr && b.en == nullptr;
  return b.ja[0] != '\0' && b.en[0] != '\0' && sameconversions(b.ja, b.en);
}

static constexpr bool familytextsok() {
  for (const PathFamily& f : pathFamilies) {
    const FamilyTexts& t = f.texts;
    if (!soundtexts(t.menu, false) || !soundtexts(t.prompt, false) || !soundtexts(t.oldPath, false) ||
        !soundtexts(t.cpLine, false) || !soundtexts(t.cpLineAlt, true))
      return false;
  }
  return true;
}
static_assert(familytextsok(), "every family text needs its English, with the same printf conversions");

const PathFamily* pathfamily(int I) {
  for (const PathFamily& f : pathFamilies)
    if (f.I == I) return &f;
  return nullptr;
}
