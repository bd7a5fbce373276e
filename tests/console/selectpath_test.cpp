// The path selection menu: numbers that are no path, the family prompts, the
// constants that are refused, fields that are no numbers, end of input.
#include <gtest/gtest.h>

#include "scripted.h"
#include "texts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conio.h"
#include "console/selectpath.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"
#include "app/startup.h"

namespace {

class SelectPath : public ::testing::Test {
 protected:
  // runs selectpath on a script; returns its result, output in text
  int run(const std::string& input) { return scripted(input, text, selectpath); }
  void SetUp() override { startup(); }
  std::string text;
};

TEST_F(SelectPath, CosineWithItsConstants) {
  ASSERT_EQ(run("1\n1.5 3 2\n"), 1);
  EXPECT_EQ(text, menu + prompt1);
  EXPECT_EQ(pathParams.I, 1);
  EXPECT_EQ(pathParams.A1, 1.5);
  EXPECT_EQ(pathParams.L1, 3.0);
  EXPECT_EQ(pathParams.n1, 2.0);
  EXPECT_DOUBLE_EQ(pathRecord[1].uf, 6.0);
}

// 10, 5 and 17 are no path ("やり直し"); 0 and negatives give the menu at once.
TEST_F(SelectPath, NumbersThatAreNoPathGiveTheMenuAgain) {
  ASSERT_EQ(run("10\n0\n-3\n5 17\n3\n1 1\n"), 1);
  EXPECT_EQ(text, menu + "\n I=10  やり直し" + menu + menu + menu + "\n I=5  やり直し" + menu +
                      "\n I=17  やり直し" + menu + prompt3);
  EXPECT_EQ(pathParams.I, 3);
}

// "abc", "1.5" and "2x" are no path number: the message, the rest of the line
// dropped, the menu again; an empty line is skipped silently.
TEST_F(SelectPath, FieldsThatAreNoNumberAreRefusedWithAMessage) {
  ASSERT_EQ(run("abc 3\n1.5\n\n2x\n\n   \n3 1 1\n"), 1);
  EXPECT_EQ(text, menu + notNumber + menu + notNumber + menu + notNumber + menu + prompt3);
  EXPECT_EQ(pathParams.I, 3);
}

struct FamilyCase {
  int I;
  const char* prompt;
  const char* constants;
};

// Each family asks for its own constants with its own prompt.
TEST_F(SelectPath, EveryFamilyHasItsPrompt) {
  const FamilyCase cases[] = {
      {1, "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) を選択　A,L,波数nを設定 A L n=", "1 2 2"},
      {2, "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L=", "2 2"},
      {3, "\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=", "1 1"},
      {4, "\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=", "1 2"},
      {11, "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B=", "2 1"},
      {12, "\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n=", "1 2"},
      {13, "\n I=13 : カーディオイド r=A(B-cosβ) を選択 A=", "1"},
      {14, "\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)=", "1 3"},
      {15, "\n I=15 : 円弧 r=R を選択 R n(=任意正数)=", "1 1"},
      {16, "\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)=", "0.2 4"},
  };
  for (const FamilyCase& c : cases) {
    // the constants line is followed by a path number that must stay unread
    ASSERT_EQ(run(std::to_string(c.I) + "\n" + c.constants + "\n"), 1) << "I = " << c.I;
    EXPECT_EQ(text, menu + c.prompt) << "I = " << c.I;
    EXPECT_EQ(pathParams.I, c.I);
    EXPECT_GT(pathRecord[c.I].sf, 0.0) << "I = " << c.I;
  }
}

// The cardioid asks for A only (B stays 1.2), the wavy circle for A and n only
// (R stays 2): the next token is the next answer, not a constant.
TEST_F(SelectPath, FixedConstantsAreNotAsked) {
  ASSERT_EQ(run("13\n2\n"), 1);
  EXPECT_EQ(pathParams.A13, 2.0);
  EXPECT_EQ(pathParams.B13, 1.2);
  ASSERT_EQ(run("16\n0.3 5\n"), 1);
  EXPECT_EQ(pathParams.A16, 0.3);
  EXPECT_EQ(pathParams.n16, 5.0);
  EXPECT_EQ(pathParams.R16, 2.0);
}

struct RefusedCase {
  int I;
  const char* prompt;
  const char* refused;   // constants refused: the prompt again, nothing else
  const char* accepted;
};

const char* const prompt2 = "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) を選択 A L=";
const char* const prompt11 = "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) を選択 A B=";
const char* const prompt12 = "\n I=12 : アルキメデス螺旋 r=A*(β/2π) を選択 Aと巻数(任意正数)入力 A n=";
const char* const prompt13 = "\n I=13 : カーディオイド r=A(B-cosβ) を選択 A=";
const char* const prompt14 = "\n I=14 : 正葉線 r=A*sin(nβ) を選択 A n(=1,2,...,1/2,1/3,...)=";
const char* const prompt15 = "\n I=15 : 円弧 r=R を選択 R n(=任意正数)=";
const char* const prompt16 = "\n I=16 : 波打ち円 r=R+A*cos(nβ) を選択 R=2[m], A n(=任意正数)=";

// Negative, not finite, and zero where zero makes the path degenerate.
TEST_F(SelectPath, ConstantsThatMakeNoProperPathAreAskedAgain) {
  const RefusedCase cases[] = {
      {1, prompt1.c_str(), "-1 2 2", "1 2 2"},
      {1, prompt1.c_str(), "1 -2 2", "1 2 2"},
      {1, prompt1.c_str(), "1 0 2", "1 2 2"},    // zero wavelength
      {1, prompt1.c_str(), "1 2 0", "1 2 2"},    // zero waves
      {1, prompt1.c_str(), "nan 2 2", "1 2 2"},
      {1, prompt1.c_str(), "1 inf 2", "1 2 2"},
      {2, prompt2, "2 0", "2 2"},
      {2, prompt2, "-inf 2", "2 2"},
      {3, prompt3.c_str(), "1 0", "1 1"},
      {4, "\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=", "1 -0.5", "1 2"},
      {11, prompt11, "0 1", "2 1"},            // the ellipse collapses
      {11, prompt11, "2 0", "2 1"},
      {12, prompt12, "0 2", "1 2"},
      {12, prompt12, "1 0", "1 2"},
      {13, prompt13, "0", "1"},
      {13, prompt13, "nan", "1"},
      {14, prompt14, "0 3", "1 3"},
      {14, prompt14, "1 0", "1 3"},
      {15, prompt15, "0 1", "1 1"},
      {15, prompt15, "1 0", "1 1"},
      {15, prompt15, "1 -1", "1 1"},
      {16, prompt16, "-0.2 4", "0.2 4"},
      {16, prompt16, "0.2 -4", "0.2 4"},
  };
  for (const RefusedCase& c : cases) {
    ASSERT_EQ(run(std::to_string(c.I) + "\n" + c.refused + "\n" + c.accepted + "\n"), 1)
        << "I = " << c.I << " '" << c.refused << "'";
    EXPECT_EQ(text, menu + c.prompt + c.prompt) << "I = " << c.I << " '" << c.refused << "'";
  }
}

// Zero amplitude is a straight line along x, and a wavy circle without waves
// is a plain circle: both proper paths.
TEST_F(SelectPath, ZeroAmplitudesAreAccepted) {
  const FamilyCase cases[] = {
      {1, prompt1.c_str(), "0 2 2"}, {2, prompt2, "0 2"},   {3, prompt3.c_str(), "0 1"},
      {4, "\n I=4  : 3次関数 y=A*(x/L)^3 を選択 A L=", "0 2"}, {16, prompt16, "0 4"},
      {16, prompt16, "0.2 0"}, {16, prompt16, "0 0"},
  };
  for (const FamilyCase& c : cases) {
    ASSERT_EQ(run(std::to_string(c.I) + "\n" + c.constants + "\n"), 1) << "I = " << c.I;
    EXPECT_EQ(text, menu + c.prompt) << "I = " << c.I << " '" << c.constants << "'";
  }
}

// A field that is no number drops the rest of its line; the family's prompt
// comes again and all its constants are read anew.
TEST_F(SelectPath, AConstantThatIsNoNumberAsksForAllOfThemAgain) {
  ASSERT_EQ(run("1\n1 abc 2\n3\n4 5\n"), 1);
  EXPECT_EQ(text, menu + prompt1 + notNumber + prompt1);
  EXPECT_EQ(pathParams.A1, 3.0);
  EXPECT_EQ(pathParams.L1, 4.0);
  EXPECT_EQ(pathParams.n1, 5.0);
}

TEST_F(SelectPath, EndOfInputAtEveryRead) {
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(text, menu);
  EXPECT_EQ(run("\n\n"), 0);
  EXPECT_EQ(text, menu);
  EXPECT_EQ(run("abc"), 0);
  EXPECT_EQ(text, menu + notNumber + menu);
  EXPECT_EQ(run("1\n"), 0);
  EXPECT_EQ(text, menu + prompt1);
  EXPECT_EQ(run("1\n1 2"), 0);
  EXPECT_EQ(text, menu + prompt1);
  EXPECT_EQ(run("1\n-1 2 2\n"), 0);
  EXPECT_EQ(text, menu + prompt1 + prompt1);
}

// With a points file loaded the menu lists the points family after the
// Cartesian curves; choosing it asks nothing, shows the file and its number
// of points and sets the path through them. Without a file, 5 is no path.
TEST_F(SelectPath, ThePointsFamilyIsChosenWithoutConstantsWhenAFileIsLoaded) {
  const std::string cubicLine = "\n I=4  : 3次関数 y=A*(x/L)^3 ";
  std::string menuWithPoints = menu;
  menuWithPoints.insert(menu.find(cubicLine) + cubicLine.size(), "\n I=5  : 点列スプライン y(x) ");
  pathPoints.n = 3;
  std::snprintf(pathPoints.name, sizeof pathPoints.name, "%s", "lane.csv");
  const double x[] = {1.0, 2.0, 4.0}, y[] = {0.0, 0.5, 0.5};
  for (int i = 0; i < 3; ++i) {
    pathPoints.x[i] = x[i];
    pathPoints.y[i] = y[i];
  }
  // the next line is fn's answer: it stays unread
  ASSERT_EQ(run("5\n1\n"), 1);
  EXPECT_EQ(text, menuWithPoints + "\n I=5  : 点列スプライン y(x) を選択 点列ファイル lane.csv 点数3");
  EXPECT_EQ(pathParams.I, 5);
  EXPECT_EQ(pathRecord[5].x0, 1.0);
  EXPECT_EQ(pathRecord[5].uf, 3.0);
  clearpoints();
  ASSERT_EQ(run("5\n3\n1 1\n"), 1);
  EXPECT_EQ(text, menu + "\n I=5  やり直し" + menu + prompt3);
}

}  // namespace
