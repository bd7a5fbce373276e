// The frame drawn from kept layers (the path view's background with its trail,
// the graph layer) is the frame drawn afresh, pixel for pixel, through every
// change a user can make: steps forward and back, the lost-path message, zoom,
// pan, mechanism, scheme, new runs, path 16's base circle and a resized window.
// Draws in a GLUT window of its own on a private Xvfb.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "path/pathsetup.h"
#include "app/selection.h"
#include "desktop/window.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/viewstate.h"

// Xlib's macros (None, Bool, Status) must come after the test framework.
#include "glwindow.h"
#include "inprocess.h"
#include "session.h"

namespace {

// The frame from the kept layers, and the same frame drawn afresh.
::testing::AssertionResult keptEqualsFresh(const std::string& what) {
  keepFrameLayers(true);
  const std::vector<unsigned char> kept = frameNow();
  keepFrameLayers(false);
  const std::vector<unsigned char> fresh = frameNow();
  keepFrameLayers(true);
  if (kept.empty()) return ::testing::AssertionFailure() << what << ": no frame read";
  if (kept != fresh) {
    size_t first = 0;
    while (first < kept.size() && kept[first] == fresh[first]) first++;
    return ::testing::AssertionFailure() << what << ": differs first at byte " << first;
  }
  return ::testing::AssertionSuccess();
}

void setSteps(int ref, int run) {
  const int a = AGV - 1;
  view.refStep = ref < disp.refCount[a] ? ref : disp.refCount[a];
  view.runStep = run < store.count[a][shownMode] ? run : store.count[a][shownMode];
}

class FrameLayers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(openTestWindow()); }
};

TEST_F(FrameLayers, KeptFramesEqualFreshFramesThroughPlaybackAndViewChanges) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));  // the cosine defaults
  AGV = 1;
  EXPECT_TRUE(keptEqualsFresh("first frame"));
  EXPECT_TRUE(keptEqualsFresh("the same frame again"));
  // Playback: the trail grows a few markers per frame, and sometimes not at all.
  for (int k : {1, 2, 5, 5, 9, 30, 31, 100, 400}) {
    setSteps(k, k);
    EXPECT_TRUE(keptEqualsFresh("step " + std::to_string(k)));
  }
  setSteps(3, 3);
  EXPECT_TRUE(keptEqualsFresh("back to step 3"));
  // Mechanism 2 under scheme 'd' loses the path: the message at its last step.
  AGV = 2;
  scheme = 'd';
  shownMode = schememode(scheme);
  setdisp(shownMode);
  setSteps(0, 0);
  EXPECT_TRUE(keptEqualsFresh("mechanism 2, scheme d"));
  setSteps(store.count[1][3] - 1, store.count[1][3] - 1);
  EXPECT_TRUE(keptEqualsFresh("one before the lost run's end"));
  setSteps(store.count[1][3], store.count[1][3]);
  EXPECT_TRUE(keptEqualsFresh("lost run at its end"));
  setSteps(650, store.count[1][3]);
  EXPECT_TRUE(keptEqualsFresh("reference at its end too"));
  view.zoom /= 0.9;
  EXPECT_TRUE(keptEqualsFresh("zoomed in"));
  view.panX -= 0.05;
  view.panY += 0.013;
  EXPECT_TRUE(keptEqualsFresh("panned"));
  fitView(-1.0, 5.0, -1.0, 3.0);
  EXPECT_TRUE(keptEqualsFresh("fitted"));
  // New runs of the same path at another fn: the same counts may hold other samples.
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 2));
  setSteps(20, 20);
  EXPECT_TRUE(keptEqualsFresh("new runs at fn = 2"));
  AGV = 3;
  EXPECT_TRUE(keptEqualsFresh("mechanism 3"));
}

TEST_F(FrameLayers, KeptFramesEqualFreshFramesOnLongRunsThePathSixteenCircleAndAResize) {
  ASSERT_TRUE(computeInProcess(16, 0.5, 4, 0, 1));
  scheme = 'D';
  shownMode = schememode(scheme);
  setdisp(shownMode);
  for (int k : {0, 50, 51, 200}) {
    setSteps(k, k);
    EXPECT_TRUE(keptEqualsFresh("wavy circle, step " + std::to_string(k)));
  }
  // The 138 s arc: thinned time ticks, coarser value labels.
  ASSERT_TRUE(computeInProcess(15, 10, 1.1, 0, 1));
  AGV = 2;
  scheme = 'd';
  shownMode = schememode(scheme);
  setdisp(shownMode);
  for (int k : {0, 1000, 2760}) {
    setSteps(k, k);
    EXPECT_TRUE(keptEqualsFresh("arc, step " + std::to_string(k)));
  }
  glutReshapeWindow(1200, 600);
  for (int i = 0; i < 200 && glutGet(GLUT_WINDOW_WIDTH) != 1200; i++) glutMainLoopEvent();
  ASSERT_EQ(glutGet(GLUT_WINDOW_WIDTH), 1200);
  reshape(1200, 600);
  EXPECT_TRUE(keptEqualsFresh("resized to 1200 x 600"));
  setSteps(1500, 1500);
  EXPECT_TRUE(keptEqualsFresh("resized, later step"));
}

}  // namespace
