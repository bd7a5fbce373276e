// The points the shown law steers by ('g'), read from the recorded frame: they
// come after everything the frame draws without them, in the scheme's colour,
// at the reference point of the stored sample, pure pursuit's goal point with
// its look-ahead circle, and Stanley's front point with its foot on the path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../window/inprocess.h"
#include "control/gains.h"
#include "control/trackers.h"
#include "path/pathparams.h"
#include "path/trigmemo.h"
#include "sim/caldd.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/lawmarks.h"
#include "view/recording.h"
#include "view/schemecolours.h"
#include "view/viewstate.h"
#include "view/worldmap.h"

namespace {

RecordedFrame plain, marked;

struct Drawn {
  std::vector<Point2> discs;     // centres of the discs in the scheme's colour, in their order
  std::vector<Point2> segments;  // ends of the thick lines in that colour
};

bool sameColour(const RecordedCommand& c, int at, const Colour& k) {
  return c.arg[at] == k.r && c.arg[at + 1] == k.g && c.arg[at + 2] == k.b;
}

// what the commands of f from index from on draw in colour k.
Drawn drawnIn(const RecordedFrame& f, long from, const Colour& k) {
  Drawn d;
  RecordedCommand c;
  for (long at = nextCommand(f, from, c); at >= 0; at = nextCommand(f, at, c)) {
    if (c.op == opDisc && sameColour(c, 3, k)) d.discs.push_back({c.arg[0], c.arg[1]});
    if (c.op == opThickLine && sameColour(c, 5, k)) {
      d.segments.push_back({c.arg[0], c.arg[1]});
      d.segments.push_back({c.arg[2], c.arg[3]});
    }
    if (c.op == opThickLines && sameColour(c, 1, k))
      for (int j = 0; j < static_cast<int>(c.arg[5]); j++) {
        d.segments.push_back({c.arg[6 + 4 * j], c.arg[7 + 4 * j]});
        d.segments.push_back({c.arg[8 + 4 * j], c.arg[9 + 4 * j]});
      }
  }
  return d;
}

double gap(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST(LawMarks, TheMarksStandAtTheLawsPointsOfTheShownSample) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  struct Case {
    int AGV;
    char scheme;
    int step;
  };
  // every scheme, at the start, mid-run in a bend and at the last sample
  const Case cases[] = {{1, 'P', 60},  {2, 'd', 0},   {3, 'D', 100}, {1, 'u', 0},  {1, 'u', 90},
                        {2, 'u', 150}, {3, 'u', 9999}, {2, 'n', 0},  {2, 'n', 80}, {3, 'n', 120},
                        {3, 'n', 9999}};
  const double Ld = lookAhead;
  ASSERT_GT(Ld, 0.0);
  for (const Case& c : cases) {
    showRun(c.AGV, c.scheme, c.step);
    const int a = c.AGV - 1, m = shownMode, k = view.runStep;
    const std::string where = std::to_string(c.AGV) + c.scheme + " sample " + std::to_string(k);
    recordFrame(plain, 800, 800);
    view.marks = true;
    recordFrame(marked, 800, 800);
    view.marks = false;
    ASSERT_FALSE(marked.overflow) << where;
    // without the marks the frame is what it was; the marks only add to its end
    ASSERT_GT(marked.count, plain.count) << where;
    EXPECT_TRUE(std::equal(plain.data, plain.data + plain.count, marked.data)) << where;

    const Colour& colour = schemeColours[m - 2];
    const Drawn d = drawnIn(marked, plain.count, colour);
    const TrajectorySample& s = store.traj[m][a][k];
    const DeviationSample& e = store.dev[m - 2][a][k];
    const double x = s.v[iX], y = s.v[iY], th = s.v[iTH];
    const Point2 R = sceneOf({x - e.v[iX], y - e.v[iY]});
    ASSERT_FALSE(d.discs.empty()) << where;
    EXPECT_NEAR(gap(d.discs.back(), R), 0.0, 1e-12) << where << ": R";
    if (c.scheme == 'u') {
      // the goal the law takes from this sample's state and reference point
      double goal[2];
      pursuitgoal(mainMemo, pathParams.I, x, y, s.v[iU], e.v[iD], Ld, goal);
      ASSERT_EQ(d.discs.size(), 2u) << where;
      EXPECT_NEAR(gap(d.discs[0], sceneOf({goal[0], goal[1]})), 0.0, 1e-12) << where << ": G";
      // G lies on the look-ahead circle about the vehicle, unless the path ends inside it
      const double reach = std::hypot(goal[0] - x, goal[1] - y);
      if (k < store.count[a][m]) {
        EXPECT_NEAR(reach, Ld, 1e-9) << where;
      }
      ASSERT_FALSE(d.segments.empty()) << where;
      for (const Point2 p : d.segments) EXPECT_NEAR(gap(p, sceneOf({x, y})), Ld * view.zoom, 1e-12) << where;
    } else if (c.scheme == 'n') {
      // F Lw ahead on the heading; its foot e_F along the lateral line, on the path
      const Point2 F{x + Lw * std::cos(th), y + Lw * std::sin(th)};
      const double eF = store.frontOffset[a][k];
      const Point2 foot{F.x + eF * std::sin(th), F.y - eF * std::cos(th)};
      ASSERT_EQ(d.discs.size(), 3u) << where;
      EXPECT_NEAR(gap(d.discs[0], sceneOf(foot)), 0.0, 1e-12) << where << ": foot";
      EXPECT_NEAR(gap(d.discs[1], sceneOf(F)), 0.0, 1e-12) << where << ": F";
      double e2 = 0.0, thF = 0.0, uF = 0.0;
      calfront(mainMemo, pathParams.I, x, y, th, s.v[iU], e2, thF, uF);
      EXPECT_NEAR(e2, eF, 1e-9) << where << ": the foot is where the path crosses F's lateral line";
      ASSERT_EQ(d.segments.size(), 2u) << where;
      EXPECT_NEAR(gap(d.segments[0], sceneOf(F)), 0.0, 1e-12) << where;
      EXPECT_NEAR(gap(d.segments[1], sceneOf(foot)), 0.0, 1e-12) << where;
    } else {
      EXPECT_EQ(d.discs.size(), 1u) << where << ": R alone";
    }
  }
}

// compare shows no single law: 'g' adds nothing there.
TEST(LawMarks, CompareDrawsNoMarks) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  showRun(1, 'u', 50);
  view.compare = true;
  recordFrame(plain, 800, 800);
  view.marks = true;
  recordFrame(marked, 800, 800);
  view.marks = false;
  view.compare = false;
  ASSERT_EQ(marked.count, plain.count);
  EXPECT_TRUE(std::equal(plain.data, plain.data + plain.count, marked.data));
}
