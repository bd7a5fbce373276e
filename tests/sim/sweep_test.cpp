// Parameter sweep over every path family: tiny, default and large constants,
// the zero amplitudes that stay allowed, and the rose's petal parameters, each
// at several loop frequencies. Every case must either be refused with its
// message, be found too sharp for the integration step with its own message,
// or be computed with nothing but finite numbers in the store, counts inside
// the store, a display set that agrees with the store, and extents the graphs
// can divide by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/conio.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"
#include "view/viewstate.h"

namespace {

// The sanitizer builds run about twenty times slower: there the sweep keeps
// one frequency and the rose's default petal length.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool reduced = true;
#else
constexpr bool reduced = false;
#endif

// The constants swept for path I, in the dialogue's order; none for a number
// the table below has no row for (every family of the path table needs one).
std::vector<std::vector<double>> sweptconstants(int I) {
  switch (I) {
    case 1: return {{1, 2, 2}, {0, 2, 2}, {0.001, 0.01, 1}, {3, 10, 5}, {1, 2, 1.5}, {5, 0.5, 2}};
    case 2: return {{2, 2}, {0, 2}, {0.001, 0.01}, {20, 50}, {1e-6, 100}};
    case 3: return {{1, 1}, {0, 1}, {0.001, 0.001}, {30, 40}};
    case 4: return {{1, 2}, {0, 2}, {0.001, 0.001}, {30, 40}};
    case 11: return {{2, 1}, {0.01, 0.01}, {20, 10}, {1, 1}, {5, 0.1}};
    case 12: return {{1, 2}, {0.001, 1}, {3, 5}, {1, 0.1}};
    case 13: return {{1}, {0.001}, {10}, {3}};
    case 14: {  // every petal rule: reciprocal, both near 1, whole
      std::vector<std::vector<double>> c;
      const double petals[] = {0.2, 0.25, 1.0 / 3.0, 0.5, 0.99, 0.995, 1, 2, 3, 4, 5, 7};
      const double lengths[] = {1, 0.01, 5};
      for (double A : lengths) {
        if (reduced && A != 1) continue;
        for (double n : petals) c.push_back({A, n});
      }
      return c;
    }
    case 15: return {{1, 1}, {0.001, 1}, {20, 1.19}, {20, 1.2}, {10, 1.1}, {1, 0.01}};
    case 16: return {{0.2, 4}, {0, 0}, {0, 4}, {0.001, 100}, {2, 4}, {1.9, 10}};
    default: return {};
  }
}

std::vector<double> frequencies() {
  if (reduced) return {1};
  return {0.2, 0.5, 1, 2, 4};
}

struct Tally {
  int ran = 0, refused = 0, overflowed = 0, tooSharp = 0;
};

bool finite7(const double* v, int n) {
  for (int j = 0; j < n; j++)
    if (!std::isfinite(v[j])) return false;
  return true;
}

// Everything the window and the exporter read after a successful batch.
void expectSoundResults(const std::string& label) {
  for (int a = 0; a < NAGV; a++) {
    for (int m = 0; m < NMODE; m++) {
      const int c = store.count[a][m];
      ASSERT_GE(c, 0) << label << " a=" << a << " m=" << m;
      ASSERT_LE(c, MAX - 1) << label << " a=" << a << " m=" << m;
      EXPECT_TRUE(std::isfinite(store.endTime[a][m])) << label;
      EXPECT_TRUE(std::isfinite(store.endDist[a][m])) << label;
      for (int k = 0; k <= c; k++) {
        ASSERT_TRUE(finite7(store.traj[m][a][k].v, 7)) << label << " a=" << a << " m=" << m << " k=" << k;
        if (m >= 2) {
          ASSERT_TRUE(finite7(store.dev[m - 2][a][k].v, 8)) << label << " a=" << a << " m=" << m << " k=" << k;
        }
      }
    }
    static double points[MAX][2];
    const int n = store.count[a][0];
    for (int k = 0; k <= n; k++) {
      points[k][0] = store.traj[0][a][k].v[iX];
      points[k][1] = store.traj[0][a][k].v[iY];
    }
    TrajectoryExtents e;
    computeExtents(n, points, e);
    EXPECT_GT(e.maxAbs, 0.0) << label << " a=" << a;
  }
  for (int mode = 2; mode <= 4; mode++) {
    setdisp(mode);
    const int r = refmode(mode);
    for (int a = 0; a < NAGV; a++) {
      EXPECT_EQ(disp.refCount[a], store.count[a][r]) << label;
      const bool fbLonger = store.count[a][mode] > store.count[a][r];
      EXPECT_EQ(disp.dispCount[a], fbLonger ? store.count[a][mode] : store.count[a][r]) << label;
      EXPECT_EQ(disp.dispTime[a], fbLonger ? store.endTime[a][mode] : store.endTime[a][r]) << label;
      // Paths shorter than one step of travel end both runs at sample 0; the
      // graphs then take one sample for their time scale.
      EXPECT_GE(disp.dispCount[a], 0) << label;
    }
  }
}

std::string slurp(FILE* f) {
  std::string s;
  std::rewind(f);
  int c;
  while ((c = std::getc(f)) != EOF) s.push_back(static_cast<char>(c));
  return s;
}

class Sweep : public ::testing::TestWithParam<int> {};

TEST_P(Sweep, EveryCaseIsRefusedWithItsMessageOrComputedSoundly) {
  const PathFamily& family = pathFamilies[GetParam()];
  const int I = family.I;
  const std::vector<std::vector<double>> swept = sweptconstants(I);
  ASSERT_FALSE(swept.empty()) << "path " << I << " (" << family.name << ") has no swept constants: add them";
  Tally tally;
  FILE* messages = std::tmpfile();
  ASSERT_NE(messages, nullptr);
  FILE* const savedOut = conOut;

  for (const std::vector<double>& cs : swept) {
    ASSERT_EQ(static_cast<int>(cs.size()), family.count) << "I=" << I;
    for (double fn : frequencies()) {
      pathdefaults();
      pathParams.I = I;
      for (int j = 0; j < static_cast<int>(cs.size()); j++) *pathconstant(I, j) = cs[j];
      std::string label = "I=" + std::to_string(I) + " fn=" + std::to_string(fn) + " constants";
      for (double c : cs) label += " " + std::to_string(c);

      tally.ran++;
      if (!pathconstantsvalid(I) || !fnvalid(fn)) {
        tally.refused++;
        continue;
      }
      std::fflush(messages);
      std::rewind(messages);
      conOut = messages;
      setpath(I);
      const int accepted = checklength(I);
      if (!accepted) {
        conOut = savedOut;
        tally.refused++;
        EXPECT_NE(slurp(messages).find("経路設定し直し"), std::string::npos) << label;
        // Start the next case's messages afresh.
        std::fclose(messages);
        messages = std::tmpfile();
        continue;
      }
      omegaN = TWO_PI * fn;
      zeta = 1.0;
      calgain();
      const int r = calall(I);
      conOut = savedOut;
      if (r == resultTooSharp) {
        // a CP run could not follow the path: its own message, not an overflow's
        tally.tooSharp++;
        const std::string text = slurp(messages);
        EXPECT_NE(text.find("経路が5msの刻みには急過ぎる．経路を長くするか緩やかにして設定し直し"), std::string::npos)
            << label;
        EXPECT_EQ(text.find("長過ぎる"), std::string::npos) << label;
        std::fclose(messages);
        messages = std::tmpfile();
        continue;
      }
      if (r >= MAX) {
        tally.overflowed++;
        const std::string text = slurp(messages);
        EXPECT_NE(text.find("長過ぎる．経路パラメータ設定し直し"), std::string::npos) << label;
        std::fclose(messages);
        messages = std::tmpfile();
        continue;
      }
      expectSoundResults(label);
      std::fclose(messages);
      messages = std::tmpfile();
    }
  }
  conOut = savedOut;
  std::fclose(messages);
  // One line per family; test.sh adds them up from the test log.
  std::printf("sweep: I=%d ran=%d refused=%d overflowed=%d toosharp=%d\n", I, tally.ran, tally.refused,
              tally.overflowed, tally.tooSharp);
}

// One case per row of the path table.
INSTANTIATE_TEST_SUITE_P(AllFamilies, Sweep, ::testing::Range(0, NFAMILY),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "I" + std::to_string(pathFamilies[info.param].I);
                         });

// The classic trackers under the settings a user may push to their ends: look-
// aheads from a millimetre to far beyond the path's length (the whole ellipse
// within the circle of radius Ld), gains, offsets and steering limits at their
// bounds. Each batch must finish with sound results; the pure pursuit goal
// search strides across the path where it lies far inside that circle, so even
// the longest look-ahead costs a few ordinary searches (bench/options_bench
// measures it; here the test's own time limit is the only clock).
TEST(Sweep, TrackersUnderExtremeSettingsComputeSoundly) {
  const struct {
    int I;
    std::initializer_list<double> constants;
    double fn, Ld, k, d0, psi0, steerMax, steerRate;  // 0: not set
  } rows[] = {
      {11, {2, 1}, 1, 5, 0, 0.09, 20, 0, 20},
      {11, {2, 1}, 4, 34.52, 0.1185, 0.0935, 20.2, 0, 20.31},
      {11, {2, 1}, 1, 1e6, 1e6, 0, 0, 0.5, 0},
      {1, {1, 2, 2}, 1, 0.001, 1e-6, 0, 0, 89.9, 10000},
      {1, {1, 2, 2}, 0.2, 8, 0, 0.1, -30, 10, 0},
      {1, {1, 2, 2}, 2, 2.5, 0, 0.1, 10, 0, 30},
  };
  FILE* quiet = std::fopen("/dev/null", "w");
  ASSERT_NE(quiet, nullptr);
  FILE* const savedOut = conOut;
  for (const auto& r : rows) {
    pathdefaults();
    pathParams.I = r.I;
    int j = 0;
    for (double c : r.constants) *pathconstant(r.I, j++) = c;
    setpath(r.I, lengthQuiet);
    omegaN = TWO_PI * r.fn;
    zeta = 1.0;
    calgain();
    if (r.Ld > 0) lookAhead = r.Ld;
    if (r.k > 0) stanleyGain = r.k;
    scenario = scenarioDefaults;
    setoffset(r.d0, r.psi0);
    if (r.steerMax > 0) setsteermax(r.steerMax);
    if (r.steerRate > 0) setsteerrate(r.steerRate);
    conOut = quiet;
    const int result = calall(r.I, 1);
    conOut = savedOut;
    const std::string label = "I=" + std::to_string(r.I) + " Ld=" + std::to_string(r.Ld);
    ASSERT_LT(result, MAX) << label;
    expectSoundResults(label);
    for (int a = 0; a < NAGV; ++a)
      for (int m = NMODE; m < NRUN; ++m)
        for (int k = 0; k <= store.count[a][m]; ++k)
          ASSERT_TRUE(finite7(store.traj[m][a][k].v, 7)) << label << " a=" << a << " m=" << m << " k=" << k;
  }
  scenario = scenarioDefaults;
  std::fclose(quiet);
}

}  // namespace
