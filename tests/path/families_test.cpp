// The family table: every row is whole, its texts carry its own number, and
// its start-up defaults make a path that a run can store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../base/textcheck.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"

static bool startswith(const char* text, const std::string& lead) {
  return text != nullptr && std::string(text).rfind(lead, 0) == 0;
}

TEST(Families, EveryRowIsWholeAndItsTextsCarryItsNumber) {
  int previous = 0;
  for (const PathFamily& f : pathFamilies) {
    SCOPED_TRACE("I=" + std::to_string(f.I));
    EXPECT_GT(f.I, previous);  // the menu lists them in rising order
    previous = f.I;
    EXPECT_EQ(pathfamily(f.I), &f);
    ASSERT_GE(f.count, 1);
    ASSERT_LE(f.count, maxFamilyConstants);
    for (int j = 0; j < f.count; ++j) {
      EXPECT_NE(f.c[j].field, nullptr);
      EXPECT_STRNE(f.c[j].name, "");
      EXPECT_EQ(pathconstant(f.I, j), &(pathParams.*(f.c[j].field)));
    }
    EXPECT_NE(f.name, nullptr);
    // "\n I=1  : ..." and "\n I=11 : ..." in the menu, the prompt and the old-path line
    char lead[16];
    std::snprintf(lead, sizeof lead, "\n I=%-2d :", f.I);
    for (const Bilingual* t : {&f.texts.menu, &f.texts.prompt, &f.texts.oldPath})
      for (const char* text : {t->ja, t->en}) EXPECT_TRUE(startswith(text, lead)) << text;
    std::snprintf(lead, sizeof lead, "\n (3-%d)", f.I);
    for (const char* text : {f.texts.cpLine.ja, f.texts.cpLine.en}) EXPECT_TRUE(startswith(text, lead)) << text;
  }
  for (int I : {-1, 0, 5, 10, 17}) EXPECT_EQ(pathfamily(I), nullptr) << I;
}

// Every text of every row in both languages, as the catalogue's are checked;
// only the rose has a second report line.
TEST(Families, EveryTextHasASoundTranslation) {
  for (const PathFamily& f : pathFamilies) {
    const std::string I = "I=" + std::to_string(f.I);
    expectsoundpair(I + " menu", f.texts.menu);
    expectsoundpair(I + " prompt", f.texts.prompt);
    expectsoundpair(I + " old path", f.texts.oldPath);
    expectsoundpair(I + " report", f.texts.cpLine);
    if (f.I == 14) {
      expectsoundpair(I + " report n=1/N", f.texts.cpLineAlt);
    } else {
      EXPECT_EQ(f.texts.cpLineAlt.ja, nullptr) << I;
      EXPECT_EQ(f.texts.cpLineAlt.en, nullptr) << I;
    }
  }
}

TEST(Families, DefaultsAreAcceptedAndGiveAStorablePath) {
  for (const PathFamily& f : pathFamilies) {
    SCOPED_TRACE("I=" + std::to_string(f.I));
    pathdefaults();
    for (int j = 0; j < f.count; ++j) EXPECT_EQ(pathParams.*(f.c[j].field), f.c[j].initial);
    EXPECT_EQ(pathconstantsvalid(f.I), 1);
    pathParams.I = f.I;
    setpath(f.I);
    const double sf = pathRecord[f.I].sf;
    EXPECT_TRUE(std::isfinite(sf) && sf > 0.0 && sf <= smax) << sf;
  }
}

// The row of the path through a file's points, beside the table: its texts
// carry its number and translate soundly, and it asks for no constants.
TEST(Families, ThePointsRowIsWholeAndItsTextsCarryItsNumber) {
  const PathFamily& f = pointsFamily;
  EXPECT_EQ(f.I, 5);
  EXPECT_EQ(f.count, 0);
  for (const PathFamily& g : pathFamilies) EXPECT_NE(g.I, f.I) << "the points row has a number of its own";
  for (const Bilingual* t : {&f.texts.menu, &f.texts.prompt, &f.texts.oldPath})
    for (const char* text : {t->ja, t->en}) EXPECT_TRUE(startswith(text, "\n I=5  :")) << text;
  for (const char* text : {f.texts.cpLine.ja, f.texts.cpLine.en}) EXPECT_TRUE(startswith(text, "\n (3-5)")) << text;
  expectsoundpair("I=5 menu", f.texts.menu);
  expectsoundpair("I=5 prompt", f.texts.prompt);
  expectsoundpair("I=5 old path", f.texts.oldPath);
  expectsoundpair("I=5 report", f.texts.cpLine);
  EXPECT_EQ(f.texts.cpLineAlt.ja, nullptr);
}

// The Japanese name of each family is the word of its menu line, as the
// Japanese usage and figures print it; a buffer too small cuts it short.
TEST(Families, TheJapaneseNameIsTheMenuLinesWord) {
  const struct {
    int I;
    const char* name;
  } cases[] = {{1, "余弦関数"}, {2, "サイクロイド関数"}, {3, "2次関数"}, {12, "アルキメデス螺旋"},
               {15, "円弧"},     {16, "波打ち円"}};
  for (const auto& c : cases) {
    char buf[64];
    japanesefamilyname(*pathfamily(c.I), buf, sizeof buf);
    EXPECT_STREQ(buf, c.name) << c.I;
  }
  char buf[64];
  japanesefamilyname(pointsFamily, buf, sizeof buf);
  EXPECT_STREQ(buf, "点列スプライン");
  char small[7];  // two characters of three bytes and the end
  japanesefamilyname(*pathfamily(1), small, sizeof small);
  EXPECT_STREQ(small, "余弦");
}
