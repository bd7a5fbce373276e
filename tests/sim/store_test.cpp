// savetraj's samples and deviations, and setdisp's copies, counts and times.
#include <gtest/gtest.h>

#include "sim/store.h"

namespace {

VehicleState state(double base) {
  VehicleState s;
  for (int j = 0; j < 7; ++j) s.v[j] = base + j;
  return s;
}

ReferencePoint refpoint(double base) {
  ReferencePoint r;
  for (int j = 0; j < 8; ++j) r.v[j] = base + 0.5 * j;
  return r;
}

TEST(Savetraj, FeedbackRunsRecordTheirDeviationFromTheReference) {
  store.dev[0][1][5].v[iD] = 123.0;
  savetraj(1, 5, 2, state(10.0), refpoint(1.0));
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(store.traj[2][1][5].v[j], 10.0 + j);
    EXPECT_EQ(store.dev[0][1][5].v[j], (10.0 + j) - (1.0 + 0.5 * j));
  }
  EXPECT_EQ(store.dev[0][1][5].v[iD], 1.0 + 0.5 * 7);  // d itself, not a difference
  // A reference run has no deviation record.
  store.dev[0][2][6].v[0] = -1.0;
  savetraj(2, 6, 1, state(3.0), refpoint(0.0));
  EXPECT_EQ(store.traj[1][2][6].v[6], 9.0);
  EXPECT_EQ(store.dev[0][2][6].v[0], -1.0);
}

struct Setdisp : ::testing::Test {
  // Runs of distinct lengths; every sample carries its run, mechanism and index.
  void SetUp() override {
    for (int a = 0; a < NAGV; ++a) {
      for (int m = 0; m < NMODE; ++m) {
        store.count[a][m] = 10 * (m + 1) + a;
        store.endTime[a][m] = 100.0 * (m + 1) + a;
        for (int k = 0; k < 80; ++k) {
          for (int j = 0; j < 7; ++j) store.traj[m][a][k].v[j] = 1000 * m + 100 * a + k;
          if (m >= 2)
            for (int j = 0; j < 8; ++j) store.dev[m - 2][a][k].v[j] = -(1000 * m + 100 * a + k);
        }
      }
    }
  }
};

TEST_F(Setdisp, SchemesCopyTheirReferenceAndFeedbackRuns) {
  struct Case {
    int mode, ref;
  } cases[] = {{2, 0}, {3, 1}, {4, 0}};
  for (const Case& c : cases) {
    setdisp(c.mode);
    for (int a = 0; a < NAGV; ++a) {
      const int nr = store.count[a][c.ref], nf = store.count[a][c.mode];
      EXPECT_EQ(disp.refCount[a], nr);
      // every feedback run here is longer than its reference run
      EXPECT_EQ(disp.dispCount[a], nf);
      EXPECT_EQ(disp.dispTime[a], store.endTime[a][c.mode]);
      EXPECT_EQ(disp.ref[a][nr].v[2], 1000 * c.ref + 100 * a + nr);
      EXPECT_EQ(disp.fb[a][nf].v[3], 1000 * c.mode + 100 * a + nf);
      EXPECT_EQ(disp.fbDev[a][nf].v[iD], -(1000 * c.mode + 100 * a + nf));
      // beyond the copied run the feedback samples are cleared
      EXPECT_EQ(disp.fb[a][nf + 1].v[0], 0.0);
      EXPECT_EQ(disp.fbDev[a][nf + 1].v[6], 0.0);
      EXPECT_EQ(disp.fb[a][MAX - 1].v[2], 0.0);
    }
  }
}

TEST_F(Setdisp, EqualOrShorterFeedbackRunKeepsTheReferenceLength) {
  store.count[1][2] = store.count[1][0];  // equal
  store.count[2][2] = 3;                  // shorter
  setdisp(2);
  EXPECT_EQ(disp.dispCount[1], store.count[1][0]);
  EXPECT_EQ(disp.dispTime[1], store.endTime[1][0]);
  EXPECT_EQ(disp.dispCount[2], store.count[2][0]);
  EXPECT_EQ(disp.dispTime[2], store.endTime[2][0]);
  EXPECT_EQ(disp.fb[2][4].v[0], 0.0);
}

}  // namespace
