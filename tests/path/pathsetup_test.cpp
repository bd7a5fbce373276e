#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conio.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"

namespace {

// Fresh defaults for every case, and the console output of the case in a string.
class PathSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    pathdefaults();
    saved = conOut;
    conOut = open_memstream(&buf, &len);
  }
  void TearDown() override {
    std::fclose(conOut);
    conOut = saved;
    std::free(buf);
  }
  std::string printed() {
    std::fflush(conOut);
    return std::string(buf, len);
  }
  FILE* saved = nullptr;
  char* buf = nullptr;
  size_t len = 0;
};

struct FamilyCase {
  int I;
  double uf;
  double sf;  // to four decimals
};

// Each family chosen with its start-up constants: end parameter and length.
TEST_F(PathSetup, DefaultFamiliesHaveTheirEndParameterAndLength) {
  const FamilyCase cases[] = {
      {1, 4.0, 9.2196},     {2, 2.0, 3.0264},     {3, 1.0, 1.4789},     {4, 2.0, 2.3651},
      {11, TWO_PI, 9.6884}, {12, 2 * TWO_PI, 12.8628}, {13, TWO_PI, 8.9197}, {14, PI, 6.6824},
      {15, TWO_PI, 6.2832}, {16, TWO_PI, 13.0560},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.I);
    setpath(c.I);
    const PathRecord& rec = pathRecord[c.I];
    EXPECT_NEAR(rec.uf, c.uf, 1e-12);
    EXPECT_NEAR(rec.sf, c.sf, 5e-5);
    EXPECT_EQ(rec.Um, rec.uf + 1.0);
    EXPECT_EQ(rec.endRef.v[iS], rec.sf);
    EXPECT_EQ(rec.endRef.v[iU], rec.uf);
    EXPECT_EQ(checklength(c.I), 1);
  }
  EXPECT_EQ(printed(), "");
}

TEST_F(PathSetup, DefaultsAndDerivedConstants) {
  const PathParameters& p = pathParams;
  EXPECT_EQ(p.I, 0);
  EXPECT_EQ(p.k1, TWO_PI / 2.0);
  EXPECT_EQ(p.k2, 0.0);
  EXPECT_EQ(p.A11sq, 4.0);
  EXPECT_EQ(p.B11sq, 1.0);
  EXPECT_EQ(p.A11B11, 2.0);
  EXPECT_EQ(p.A11sqmB11sq, 3.0);
  EXPECT_EQ(p.c12, 1.0 / TWO_PI);
  EXPECT_EQ(p.B13, 1.2);
  EXPECT_EQ(p.N14, 0);
  EXPECT_EQ(p.R16, 2.0);
  EXPECT_DOUBLE_EQ(smax, 150.0);
  for (int I = 0; I < NPATH; I++) EXPECT_EQ(pathRecord[I].sf, 0.0);
}

TEST_F(PathSetup, PathdefaultsClearsEveryRecord) {
  setpath(15);
  ASSERT_NE(pathRecord[15].sf, 0.0);
  pathdefaults();
  EXPECT_EQ(pathRecord[15].sf, 0.0);
  EXPECT_EQ(pathRecord[15].uf, 0.0);
  EXPECT_EQ(pathRecord[15].startState.v[iX], 0.0);
}

struct RoseCase {
  double n14;
  int N14;
  double uf;
};

// Whole petal parameters close after pi or 2 pi, reciprocals of whole numbers
// after pi/n or 2 pi/n; 0.99 exactly is taken as one petal.
TEST_F(PathSetup, RosePetalRules) {
  const RoseCase cases[] = {
      {3.0, 3, PI}, {2.0, 2, TWO_PI}, {0.5, 2, 4 * PI}, {0.3333, 3, PI / 0.3333},
      {0.99, 1, PI}, {1.0, 1, PI}, {4.0, 4, TWO_PI}, {0.25, 4, TWO_PI / 0.25},
  };
  for (const RoseCase& c : cases) {
    SCOPED_TRACE(c.n14);
    pathParams.n14 = c.n14;
    setpath(14);
    EXPECT_EQ(pathParams.N14, c.N14);
    EXPECT_DOUBLE_EQ(pathRecord[14].uf, c.uf);
    EXPECT_EQ(pathRecord[14].xe, 0.0);
    EXPECT_EQ(pathRecord[14].ye, 0.0);
  }
}

// The end heading continues the tangent angle along the curve: it matches
// pathpoint's angle just before the end (a little short of the closing branch).
TEST_F(PathSetup, RoseEndHeadingContinuesTheTangent) {
  pathParams.n14 = 3.0;
  setpath(14);
  EXPECT_NEAR(pathRecord[14].the, 4 * PI, 1e-9);
  for (double n14 : {3.0, 2.0, 0.5, 0.3333, 5.0}) {
    SCOPED_TRACE(n14);
    pathParams.n14 = n14;
    setpath(14);
    double pose[3];
    const double uf = pathRecord[14].uf;
    pathpoint(uf - 1e-3, 14, pose);
    EXPECT_NEAR(pathRecord[14].the, pose[2], 0.01);
  }
}

TEST_F(PathSetup, StartAndEndPoses) {
  setpath(11);  // ellipse: starts and ends at (A11, 0) heading up
  const VehicleState& s = pathRecord[11].startState;
  EXPECT_EQ(s.v[iS], 0.0);
  EXPECT_EQ(s.v[iTH], HALF_PI);
  EXPECT_EQ(s.v[iX], 2.0);
  EXPECT_EQ(s.v[iY], 0.0);
  EXPECT_NEAR(s.v[iPHI], std::atan(2.0), 1e-12);
  EXPECT_NEAR(s.v[iKAPPA], 2.0, 1e-12);
  EXPECT_EQ(s.v[iU], 0.0);
  EXPECT_EQ(pathRecord[11].xe, 2.0);
  EXPECT_EQ(pathRecord[11].the, HALF_PI);

  pathParams.A13 = 3.0;  // cardioid: starts and ends at (0.2 A13, 0)
  setpath(13);
  EXPECT_NEAR(pathRecord[13].x0, 0.6, 1e-12);
  EXPECT_EQ(pathRecord[13].xe, pathRecord[13].x0);
  EXPECT_EQ(pathRecord[13].ye, 0.0);
  EXPECT_EQ(pathRecord[13].the, HALF_PI);

  pathParams.R15 = 2.0;
  pathParams.n15 = 0.25;  // quarter circle ends at (0, R) heading left
  setpath(15);
  EXPECT_NEAR(pathRecord[15].xe, 0.0, 1e-12);
  EXPECT_NEAR(pathRecord[15].ye, 2.0, 1e-12);
  EXPECT_NEAR(pathRecord[15].the, PI, 1e-12);
  EXPECT_NEAR(pathRecord[15].endRef.v[iKAPPA], 0.5, 1e-12);
  EXPECT_NEAR(pathRecord[15].endRef.v[iPHI], std::atan(0.5), 1e-12);

  setpath(12);  // spiral: end on the +x axis after two turns
  EXPECT_NEAR(pathRecord[12].xe, 2.0, 1e-12);
  EXPECT_NEAR(pathRecord[12].ye, 0.0, 1e-12);
  EXPECT_NEAR(pathRecord[12].the, std::atan2(2.0, 1.0 / TWO_PI) + 2 * TWO_PI, 1e-12);

  setpath(16);  // wavy circle: four whole waves close at R16 + A16
  EXPECT_NEAR(pathRecord[16].xe, 2.2, 1e-12);
  EXPECT_NEAR(pathRecord[16].the, HALF_PI + TWO_PI, 1e-9);

  setpath(3);
  EXPECT_EQ(pathRecord[3].the, std::atan(2.0));
  setpath(4);
  EXPECT_EQ(pathRecord[4].the, std::atan(1.5));
  setpath(2);
  EXPECT_EQ(pathParams.k2, PI);
  EXPECT_EQ(pathRecord[2].xe, 2.0);
  EXPECT_EQ(pathRecord[2].ye, 2.0);
}

// Whole waves keep the level end (n1 L1, 0, 0) exactly; a part wave ends on
// the curve itself.
TEST_F(PathSetup, CosineEndsWhereTheCurveEnds) {
  setpath(1);
  EXPECT_EQ(pathRecord[1].xe, 4.0);
  EXPECT_EQ(pathRecord[1].ye, 0.0);
  EXPECT_EQ(pathRecord[1].the, 0.0);

  pathParams.n1 = 1.5;
  setpath(1);
  EXPECT_EQ(pathRecord[1].uf, 3.0);
  EXPECT_EQ(pathRecord[1].xe, 3.0);
  EXPECT_NEAR(pathRecord[1].ye, 2.0, 1e-12);  // a crest: 2 A1 off the axis
  EXPECT_NEAR(pathRecord[1].the, 0.0, 1e-12);
  EXPECT_EQ(pathRecord[1].endRef.v[iY], pathRecord[1].ye);

  pathParams.n1 = 1.25;
  setpath(1);
  double pose[3];
  pathpoint(2.5, 1, pose);
  EXPECT_EQ(pathRecord[1].ye, pose[1]);
  EXPECT_EQ(pathRecord[1].the, pose[2]);
}

// A circle of radius 20 fits the store for 1.19 turns (149.5 m) but not 1.2
// (150.8 m); the refused path keeps its new record and says why.
TEST_F(PathSetup, CircleLengthLimit) {
  pathParams.R15 = 20.0;
  pathParams.n15 = 1.2;
  setpath(15);
  EXPECT_NEAR(pathRecord[15].sf, 20.0 * TWO_PI * 1.2, 1e-6);
  EXPECT_EQ(printed(), "\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し");
  EXPECT_EQ(checklength(15), 0);  // the dialogue asks again: the message twice
  std::string twice = printed();
  EXPECT_EQ(twice.size(), 2 * std::string("\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し").size());

  pathParams.n15 = 1.19;
  setpath(15);
  EXPECT_EQ(checklength(15), 1);
  EXPECT_NEAR(pathRecord[15].sf, 149.5398, 1e-4);
  EXPECT_EQ(printed(), twice);  // nothing new printed
}

// A length that is not a number can never be simulated: refused with the
// message of a length that is no positive finite number.
TEST_F(PathSetup, NonFiniteLengthIsRefused) {
  pathParams.A1 = NAN;
  setpath(1);
  EXPECT_EQ(checklength(1), 0);
  EXPECT_EQ(printed(),
            "\n経路番号I=1 経路長sf=nan が正の有限値でない．経路設定し直し"
            "\n経路番号I=1 経路長sf=nan が正の有限値でない．経路設定し直し");
  pathParams.A1 = 1.0;
  pathParams.A11 = INFINITY;
  setpath(11);
  EXPECT_EQ(checklength(11), 0);
}

// Zero and denormal constants that the dialogue accepts can collapse a path
// to a length of 0, or make nan of it; it is refused, not called too long.
TEST_F(PathSetup, LengthThatIsNoPositiveNumberIsRefused) {
  const struct {
    int I;
    double c[3];
  } cases[] = {
      {1, {1, 1e-320, 2}},    {1, {1, 2, 1e-320}}, {1, {1, 1e-300, 2}}, {2, {1, 1e-320}},
      {3, {1e-320, 1e-320}},  {4, {1, 1e-320}},    {11, {1e-320, 1e-320}}, {12, {1e-320, 2}},
      {13, {1e-320}},         {14, {1e-320, 3}},   {15, {1e-320, 1}},    {15, {1, 1e-320}},
  };
  for (const auto& c : cases) {
    pathdefaults();
    for (int j = 0; j < pathconstantcount(c.I); j++) *pathconstant(c.I, j) = c.c[j];
    SCOPED_TRACE("I=" + std::to_string(c.I) + " " + std::to_string(c.c[0]) + " " + std::to_string(c.c[1]));
    ASSERT_EQ(pathconstantsvalid(c.I), 1);
    const std::string before = printed();
    setpath(c.I);
    EXPECT_EQ(checklength(c.I), 0);
    const double sf = pathRecord[c.I].sf;
    EXPECT_TRUE(sf == 0.0 || std::isnan(sf)) << sf;
    char msg[160];
    std::snprintf(msg, sizeof msg, "\n経路番号I=%d 経路長sf=%g が正の有限値でない．経路設定し直し", c.I, sf);
    EXPECT_EQ(printed().substr(before.size()), std::string(msg) + msg);
  }
}

// An end parameter beyond the bound is refused before any integration (a tiny
// circle of ten million turns would otherwise take hours to measure).
TEST_F(PathSetup, HugeEndParameterIsRefusedUnmeasured) {
  pathParams.R15 = 1e-6;
  pathParams.n15 = 1e7;
  setpath(15);
  EXPECT_EQ(checklength(15), 0);
  const std::string msg = "\n経路番号I=15 終端パラメータuf=6.28319e+07 が大き過ぎる．経路設定し直し";
  EXPECT_EQ(printed(), msg + msg);

  pathParams.n15 = ufLimit / TWO_PI;  // at the bound: measured
  setpath(15);
  EXPECT_EQ(checklength(15), 1);
  EXPECT_NEAR(pathRecord[15].sf, 1e-6 * ufLimit, 1e-12);
}

// Degenerate roses: a zero or vanishing petal parameter never closes, a
// huge one is bounded; none may stall or overflow the petal count.
TEST_F(PathSetup, ExtremeRosesAreRefusedQuickly) {
  for (double n14 : {0.0, 1e-12, -0.0, double(NAN)}) {
    SCOPED_TRACE(n14);
    pathParams.n14 = n14;
    setpath(14);
    EXPECT_EQ(checklength(14), 0);
  }
  pathParams.n14 = 1e300;
  setpath(14);
  EXPECT_EQ(pathParams.N14, 2147483647);
  EXPECT_EQ(checklength(14), 0);  // far too long
}

TEST_F(PathSetup, LeavesOtherRecordsAlone) {
  setpath(11);
  const PathRecord before = pathRecord[11];
  pathParams.A11 = 5.0;
  setpath(15);
  EXPECT_EQ(pathRecord[11].sf, before.sf);
  EXPECT_EQ(pathRecord[11].x0, before.x0);
}

}  // namespace
