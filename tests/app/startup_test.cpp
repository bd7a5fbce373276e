#include <gtest/gtest.h>

#include "app/selection.h"
#include "app/startup.h"
#include "view/viewstate.h"

// A fresh start shows mechanism 1 under scheme 'P', unpanned, with lastKey '0'
// so that the first dialogue pass asks for the path.
TEST(Startup, GivesEveryStateItsFirstValue) {
  AGV = 3;
  scheme = 'D';
  lastKey = 'c';
  view.panX = 0.4;
  view.panY = -0.2;
  startup();
  EXPECT_EQ(AGV, 1);
  EXPECT_EQ(scheme, 'P');
  EXPECT_EQ(lastKey, '0');
  EXPECT_EQ(view.panX, 0.0);
  EXPECT_EQ(view.panY, 0.0);
  EXPECT_EQ(view.worldOffsetX, -2.0);
  EXPECT_EQ(view.worldOffsetY, -0.5);
}

TEST(Startup, SchemeLettersMapToRunModes) {
  EXPECT_EQ(schememode('P'), 2);
  EXPECT_EQ(schememode('d'), 3);
  EXPECT_EQ(schememode('D'), 4);
  EXPECT_EQ(schememode('p'), 0);
}
