// The family table: every row is whole, its texts carry its own number, and
// its start-up defaults make a path that a run can store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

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
    EXPECT_TRUE(startswith(f.texts.menu, lead)) << f.texts.menu;
    EXPECT_TRUE(startswith(f.texts.prompt, lead)) << f.texts.prompt;
    EXPECT_TRUE(startswith(f.texts.oldPath, lead)) << f.texts.oldPath;
    std::snprintf(lead, sizeof lead, "\n (3-%d)", f.I);
    EXPECT_TRUE(startswith(f.texts.cpLine, lead)) << f.texts.cpLine;
  }
  for (int I : {-1, 0, 5, 10, 17}) EXPECT_EQ(pathfamily(I), nullptr) << I;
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
