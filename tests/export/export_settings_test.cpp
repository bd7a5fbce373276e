// The exporter's settings of the vehicle and its sensor as a user gives them:
// refusals, the defaults' bytes, what each setting changes in the runs, and
// the study over one of them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  int status;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// runs the exporter with args, its messages in English; env goes before the command.
Result runexport(const std::string& args, const std::string& env = "") {
  static int calls = 0;
  const std::string dir = testing::TempDir() + "settings_" + std::to_string(getpid()) + "_" +
                          std::to_string(calls++);
  const std::string out = dir + "_out.txt", err = dir + "_err.txt";
  const std::string cmd = "env -u LC_ALL -u LC_MESSAGES -u LANG -u AGVSIM_LANG " + env + " " +
                          std::string(AGVSIM_EXPORT) + " " + args + " >" + out + " 2>" + err;
  const int raw = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> v;
  std::stringstream ss(s);
  for (std::string l; std::getline(ss, l);) v.push_back(l);
  return v;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> v;
  std::stringstream ss(line);
  for (std::string f; std::getline(ss, f, ',');) v.push_back(f);
  return v;
}

// the table row of mechanism agv, run mode m (the row's first fields agv,mode
// after skip leading fields), split into fields; empty when there is none.
std::vector<std::string> row(const std::string& out, int agv, int m, int skip = 0) {
  for (const std::string& l : lines(out)) {
    if (l.empty() || l[0] == '#') continue;
    const std::vector<std::string> f = fields(l);
    if (f.size() > static_cast<size_t>(skip + 1) && f[skip] == std::to_string(agv) &&
        f[skip + 1] == std::to_string(m))
      return f;
  }
  return {};
}

// the value of name=... in the '# gains' line.
double gain(const std::string& out, const std::string& name) {
  const size_t at = out.find(" " + name + "=");
  return at == std::string::npos ? NAN : std::atof(out.c_str() + at + name.size() + 2);
}

const char straight[] = "--path 3 --params 0,5 --fn 1";

// Refused vehicles: status 2, nothing on standard output, one line naming the option and the limit.
TEST(ExportVehicle, OutOfRangeValuesAreRefusedWithTheLimitNamed) {
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"--wheelbase 0.1", "agvsim-export: --wheelbase 0.1 refused: the wheel base must be from 0.2 to 5 m"},
      {"--wheelbase 5.01", "--wheelbase 5.01 refused"},
      {"--speeds 1,1.5", "agvsim-export: --speeds 1,1.5 refused: V2 must not be above V1"},
      {"--speeds 5.5,1", "each speed must be from 0.05 to 5 m/s"},
      {"--speeds 1,0", "each speed must be from 0.05 to 5 m/s"},
      {"--speeds 1", "--speeds needs two comma-separated numbers V1,V2 [m/s]"},
      {"--wheelbase 1m", "--wheelbase needs a number [m]"},
  };
  for (const Case& c : cases) {
    const std::string args = std::string(straight) + " " + c.args;
    const Result r = runexport(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(lines(r.err).size(), 1u) << args << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << args << ": " << r.err;
  }
}

// The default vehicle typed out gives the bytes of none; another one moves
// the CP runs at its speeds and designs the gains for it.
TEST(ExportVehicle, TheRunsAndGainsFollowTheSetVehicle) {
  const Result plain = runexport(straight);
  const Result typed = runexport(std::string(straight) + " --wheelbase 1 --speeds 1,0.5");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(typed.out, plain.out);
  EXPECT_EQ(typed.err, plain.err);
  struct Case {
    const char* opts;
    double Lw, V1, V2;
  } cases[] = {{"--wheelbase 2", 2, 1, 0.5}, {"--speeds 2,1", 1, 2, 1}, {"--wheelbase 0.5 --speeds 0.5,0.25", 0.5, 0.5, 0.25}};
  const double W = 2 * M_PI;
  for (const Case& c : cases) {
    const Result r = runexport(std::string(straight) + " " + c.opts);
    ASSERT_EQ(r.status, 0) << c.opts << ": " << r.err;
    // the straight line 5 m long: the CP runs take 5/V1 and 5/V2 seconds
    EXPECT_NEAR(std::atof(row(r.out, 1, 0)[3].c_str()), 5.0 / c.V1, 1e-9) << c.opts;
    EXPECT_NEAR(std::atof(row(r.out, 1, 1)[3].c_str()), 5.0 / c.V2, 1e-9) << c.opts;
    EXPECT_NEAR(gain(r.out, "Kd2"), W * W * W * c.Lw / (c.V1 * c.V1), 1e-6) << c.opts;
    EXPECT_NEAR(gain(r.out, "Kth3"), 3 * W * W * c.Lw / c.V1, 1e-6) << c.opts;
    EXPECT_NEAR(gain(r.out, "Kd1"), 1.5 * W * W / (2 * c.V1), 1e-6) << c.opts;
  }
  // the length limit is V1 150 s: a 200 m line is refused at 1 m/s, taken at 2 m/s
  const Result longLine = runexport("--path 3 --params 0,200 --fn 1 --schemes P");
  EXPECT_EQ(longLine.status, 2);
  EXPECT_NE(longLine.err.find("150.0000=smax"), std::string::npos) << longLine.err;
  const Result fast = runexport("--path 3 --params 0,200 --fn 1 --speeds 2,2 --schemes P");
  EXPECT_EQ(fast.status, 0) << "a 300 m limit takes 200 m: " << fast.err;
  EXPECT_NEAR(std::atof(row(fast.out, 1, 0)[3].c_str()), 100.0, 1e-9);
}

}  // namespace
