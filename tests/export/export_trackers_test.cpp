// The exporter's classic trackers: --schemes picks the rows and leaves the
// default bytes alone, every family ends every run of --schemes all in a known
// outcome, --metrics extended adds its two columns, and the tuning overrides
// change their own tracker's rows only, refusing what is no positive number.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Exported {
  int status;
  std::string out;  // standard output; standard error is dropped
};

Exported exporter(const std::string& args) {
  const std::string cmd = std::string(AGVSIM_EXPORT) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  Exported r{-1, ""};
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// the CSV rows of a table (no comment lines, no header), each split at commas
std::vector<std::vector<std::string>> rows(const std::string& out) {
  std::vector<std::vector<std::string>> v;
  std::stringstream ss(out);
  std::string line;
  while (std::getline(ss, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("agv,", 0) == 0) continue;
    std::vector<std::string> f;
    std::stringstream ls(line);
    std::string x;
    while (std::getline(ls, x, ',')) f.push_back(x);
    if (line.back() == ',') f.push_back("");
    v.push_back(f);
  }
  return v;
}

std::string header(const std::string& out) {
  std::stringstream ss(out);
  std::string line;
  while (std::getline(ss, line))
    if (line.rfind("agv,", 0) == 0) return line;
  return "";
}

TEST(ExportSchemes, TheDefaultListPrintsTodaysBytesAndOtherListsTheirRowsInRunOrder) {
  const std::string base = "--path 1 --params 1,2,2 --fn 1";
  const Exported plain = exporter(base);
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(exporter(base + " --schemes P,d,D").out, plain.out);
  EXPECT_EQ(exporter(base + " --schemes D,d,P").out, plain.out);
  const struct {
    const char* list;
    std::vector<int> modes;  // per mechanism, the rows' run modes
  } lists[] = {
      {"pursuit", {0, 1, 5}},
      {"stanley,P", {0, 1, 2, 6}},
      {"all", {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const auto& l : lists) {
    const Exported r = exporter(base + " --schemes " + l.list);
    ASSERT_EQ(r.status, 0) << l.list;
    EXPECT_EQ(header(r.out), "agv,mode,count,end_time,end_dist,max_abs_d,rms_d,outcome") << l.list;
    const auto t = rows(r.out);
    ASSERT_EQ(t.size(), 3 * l.modes.size()) << l.list;
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i][0], std::to_string(i / l.modes.size() + 1)) << l.list;
      EXPECT_EQ(t[i][1], std::to_string(l.modes[i % l.modes.size()])) << l.list;
    }
  }
}

class ExportEveryFamily : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportEveryFamily, EndsEveryRunOfAllSchemesInAKnownOutcome) {
  const Exported r = exporter(std::string(GetParam()) + " --fn 1 --schemes all --metrics extended");
  ASSERT_EQ(r.status, 0);
  const auto t = rows(r.out);
  ASSERT_EQ(t.size(), 21u);
  const std::set<std::string> known = {"reached", "lost", "overflow", "not_a_number"};
  for (const auto& f : t) {
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(known.count(f[9]), 1u) << f[0] << "," << f[1] << ": " << f[9];
    // the program's own runs always end, or the command fails
    if (std::stoi(f[1]) < 5) {
      EXPECT_TRUE(f[9] == "reached" || f[9] == "lost") << f[0] << "," << f[1] << ": " << f[9];
    }
    // no steering limit for the caster
    if (f[0] == "1") {
      EXPECT_EQ(f[7], "");
    }
    // no settling for the CP runs, nor for a run that lost the path
    if (f[1] == "0" || f[1] == "1" || std::stod(f[4]) > 0.2) {
      EXPECT_EQ(f[8], "") << f[0] << "," << f[1];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExportEveryFamily,
    ::testing::Values("--path 1 --params 1,2,2", "--path 2 --params 1,2", "--path 3 --params 1,1",
                      "--path 4 --params 1,2", "--path 11 --params 2,1", "--path 12 --params 1,2",
                      "--path 13 --params 1", "--path 14 --params 1,3", "--path 15 --params 1,1",
                      "--path 16 --params 0.2,4"));

// a table keyed by "agv,mode" with the rest of the row
std::vector<std::string> rowtexts(const std::string& out) {
  std::vector<std::string> v;
  for (const auto& f : rows(out)) {
    std::string s;
    for (const auto& x : f) s += x + ",";
    v.push_back(s);
  }
  return v;
}

TEST(ExportTuning, EachOverrideChangesItsOwnTrackerOnly) {
  const std::string base = "--path 1 --params 1,2,2 --fn 1 --schemes all";
  const auto tuned = rowtexts(exporter(base).out);
  const auto ld = rowtexts(exporter(base + " --lookahead 0.5").out);
  const auto k = rowtexts(exporter(base + " --stanley-gain 2").out);
  ASSERT_EQ(tuned.size(), 21u);
  ASSERT_EQ(ld.size(), 21u);
  ASSERT_EQ(k.size(), 21u);
  for (size_t i = 0; i < 21; ++i) {
    const int m = static_cast<int>(i % 7);
    EXPECT_EQ(ld[i] != tuned[i], m == 5) << ld[i];
    EXPECT_EQ(k[i] != tuned[i], m == 6) << k[i];
  }
  // the tuning's own value, given, changes nothing: Ld = sqrt 2 V2 / (2 pi) at 1 Hz
  char exact[128];
  std::snprintf(exact, sizeof exact, " --lookahead %.17g --stanley-gain %.17g",
                1.4142135623730951 * 0.5 / (2.0 * 3.14159265358979), 2.0 * 3.14159265358979);
  EXPECT_EQ(rowtexts(exporter(base + exact).out), tuned);
}

TEST(ExportTuning, ValuesThatAreNoPositiveFiniteNumberExitWithStatusTwo) {
  const std::string base = "--path 1 --params 1,2,2 --fn 1 ";
  for (const char* bad : {"0", "-1", "nan", "inf", "1e999", "abc", "", "1,2"}) {
    EXPECT_EQ(exporter(base + "--lookahead '" + bad + "'").status, 2) << bad;
    EXPECT_EQ(exporter(base + "--stanley-gain '" + bad + "'").status, 2) << bad;
  }
  for (const char* bad : {"p", "P,", "all,P", "", "pursuit,,D"})
    EXPECT_EQ(exporter(base + "--schemes '" + bad + "'").status, 2) << bad;
  EXPECT_EQ(exporter(base + "--metrics basic").status, 2);
}

// The 1FDW1FS's pure pursuit overflows the store on the cosine at 2 Hz: its row
// says so, every other row ran to its end (reached or lost), and the command succeeds.
// The outcome column comes with a tracker or with the extended metrics, and
// its word follows the run: on the cosine defaults at fn = 1 the 1FDW1FS and the
// 1RDW1FS under 'd' fall back behind the start (lost), the other own runs reach the end.
TEST(ExportOutcome, TheColumnComesWithATrackerOrTheExtendedMetricsAndNamesLostRuns) {
  const std::string base = "--path 1 --params 1,2,2 --fn 1";
  const struct {
    const char* options;
    const char* header;
  } cases[] = {
      {"", "agv,mode,count,end_time,end_dist,max_abs_d,rms_d"},
      {" --metrics extended", "agv,mode,count,end_time,end_dist,max_abs_d,rms_d,limit_time,settle_time,outcome"},
      {" --schemes P,d,D,stanley", "agv,mode,count,end_time,end_dist,max_abs_d,rms_d,outcome"},
  };
  for (const auto& c : cases) {
    const Exported r = exporter(base + c.options);
    ASSERT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(header(r.out), c.header) << c.options;
    if (std::string(c.header).find("outcome") == std::string::npos) continue;
    for (const auto& f : rows(r.out)) {
      const bool lost = f[1] == "3" && f[0] != "1";
      if (f[1] == "6") continue;  // Stanley's rows are the closed-path and trackers' own tests'
      EXPECT_EQ(f.back(), lost ? "lost" : "reached") << c.options << ": " << f[0] << "," << f[1];
    }
  }
}

// A lost run's metrics end before its reference point jumped to another part
// of the path: the 1RDW1FS under 'd' on the cosine stood at most about 0.3 m
// off the path, though the samples after the jump measure d up to 0.55 m
// (fn = 1) and 3.4 m (fn = 3) from elsewhere on it.
TEST(ExportOutcome, ALostRunsMetricsEndBeforeItsReferencePointJumped) {
  for (const char* fn : {"1", "3"}) {
    const Exported r = exporter(std::string("--path 1 --params 1,2,2 --fn ") + fn);
    ASSERT_EQ(r.status, 0) << fn;
    bool seen = false;
    for (const auto& f : rows(r.out)) {
      if (f[0] != "3" || f[1] != "3") continue;
      seen = true;
      EXPECT_GT(std::stod(f[4]), 3.0) << fn;   // it lost the path, 4 m short
      EXPECT_LT(std::stod(f[5]), 0.3) << fn;   // max |d|
      EXPECT_LT(std::stod(f[6]), 0.2) << fn;   // rms d
    }
    EXPECT_TRUE(seen) << fn;
  }
}

TEST(ExportSchemes, AFailedTrackerIsItsRowsOutcomeOnly) {
  const Exported r = exporter("--path 1 --params 1,2,2 --fn 2 --schemes all");
  ASSERT_EQ(r.status, 0);
  const auto t = rows(r.out);
  ASSERT_EQ(t.size(), 21u);
  for (const auto& f : t) {
    const bool fails = f[0] == "2" && f[1] == "5";
    if (fails)
      EXPECT_EQ(f[7], "overflow") << f[0] << "," << f[1];
    else
      EXPECT_TRUE(f[7] == "reached" || f[7] == "lost") << f[0] << "," << f[1] << ": " << f[7];
    if (fails) {
      EXPECT_EQ(f[2], "2999");
    }
  }
}

TEST(ExportSamples, StanleyAddsTheFrontOffsetColumnOnItsRowsOnly) {
  const std::string file = testing::TempDir() + "trackers_samples.csv";
  ASSERT_EQ(exporter("--path 3 --params 0,5 --fn 1 --schemes d,stanley --samples " + file).status, 0);
  FILE* f = std::fopen(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[1024];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d,e_F\n");
  std::set<int> modes;
  int stanleyRows = 0;
  while (std::fgets(line, sizeof line, f)) {
    std::string s(line);
    s.pop_back();
    std::vector<std::string> v;
    std::stringstream ls(s);
    std::string x;
    while (std::getline(ls, x, ',')) v.push_back(x);
    if (s.back() == ',') v.push_back("");
    ASSERT_EQ(v.size(), 20u) << s;
    const int m = std::stoi(v[1]);
    modes.insert(m);
    if (m == 6) {
      ++stanleyRows;
      // on the straight line from its start, F stays on it
      EXPECT_LT(std::fabs(std::stod(v[19])), 1e-9) << s;
    } else {
      EXPECT_EQ(v[19], "") << s;
    }
  }
  std::fclose(f);
  std::remove(file.c_str());
  EXPECT_EQ(modes, (std::set<int>{0, 1, 3, 6}));
  EXPECT_GT(stanleyRows, 100);
}

}  // namespace
