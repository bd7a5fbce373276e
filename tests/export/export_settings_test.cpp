// The exporter's settings of the vehicle and its sensor as a user gives them:
// refusals, the defaults' bytes, what each setting changes in the runs, and
// the study over one of them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runexport.h"

namespace {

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

// The straight line with one refused setting: status 2, nothing on standard
// output, one line naming the rule.
void expectrefused(const char* setting, const char* named) {
  const std::string args = std::string(straight) + " " + setting;
  const Result r = runexport(args);
  EXPECT_EQ(r.status, 2) << args;
  EXPECT_EQ(r.out, "") << args;
  EXPECT_EQ(lines(r.err).size(), 1u) << args << ": " << r.err;
  EXPECT_NE(r.err.find(named), std::string::npos) << args << ": " << r.err;
}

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
  for (const Case& c : cases) expectrefused(c.args, c.named);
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

// Refused sensors: status 2, nothing on standard output, one line (and the
// usage's pointer for a value that is no number).
TEST(ExportSensor, RefusedValuesNameTheRule) {
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"--delay 7", "agvsim-export: --delay 7 refused: the delay must be a multiple of the 5 ms step"},
      {"--delay 12.5", "must be a multiple of the 5 ms step"},
      {"--delay 1005", "agvsim-export: --delay 1005 refused: the delay must be from 0 to 1000 ms"},
      {"--delay -5", "the delay must be from 0 to 1000 ms"},
      {"--noise -0.01,0", "agvsim-export: --noise -0.01,0 refused: a standard deviation must not be negative"},
      {"--noise 0,-1", "must not be negative"},
      {"--noise 1e999,0", "must be a finite number"},
  };
  for (const Case& c : cases) expectrefused(c.args, c.named);
  for (const char* bad : {"--delay 40ms", "--noise 0.01", "--noise a,b", "--seed -1", "--seed 1.5", "--seed x"}) {
    const Result u = runexport(std::string(straight) + " " + bad);
    EXPECT_EQ(u.status, 2) << bad;
    EXPECT_NE(u.err.find("try 'agvsim-export --help'"), std::string::npos) << bad;
  }
}

// Every refusal names the value as it was typed, never rounded into one that
// seems to lie within its limits nor overflowed into inf; a number other than
// 0 that a double holds only as 0 is refused, whichever option holds it; a
// noise is bounded; a seed is digits only, up to 2^53; a long number is read
// whole. Status 2, nothing on standard output, the one line shown.
TEST(ExportRefusals, EchoTheValueAsTypedInOneGrammar) {
  const std::string long1(70, '1');  // no buffer shorter than the line cuts a number
  struct Case {
    std::string args;
    std::string line;  // the whole of standard error
  } cases[] = {
      {"--wheelbase 0.1999999", "--wheelbase 0.1999999 refused: the wheel base must be from 0.2 to 5 m\n"},
      {"--wheelbase 1e400", "--wheelbase 1e400 refused: the wheel base must be from 0.2 to 5 m\n"},
      {"--speeds 5.0000001,1", "--speeds 5.0000001,1 refused: each speed must be from 0.05 to 5 m/s\n"},
      {"--speeds 0.0" + long1 + ",0.05",
       "--speeds 0.0" + long1 + ",0.05 refused: each speed must be from 0.05 to 5 m/s\n"},
      {"--delay 4.9999999999", "--delay 4.9999999999 refused: the delay must be a multiple of the 5 ms step\n"},
      {"--delay 1e400", "--delay 1e400 refused: the delay must be from 0 to 1000 ms\n"},
      {"--steer-max 0.49999999999", "--steer-max 0.49999999999 refused: it must be from 0.5 to 89.9 deg\n"},
      {"--offset 0.5000001,0",
       "--offset 0.5000001,0 refused on path 3: |d0| must be at most 0.5 m\n"},
      {"--noise 1e308,1e308", "--noise 1e308,1e308 refused: the noise on d must be at most 1 m and on "
                              "the heading at most 90 deg\n"},
      {"--noise 0,90.0000001", "--noise 0,90.0000001 refused: the noise on d must be at most 1 m and on "
                               "the heading at most 90 deg\n"},
      {"--noise 1e-400,0", "--noise 1e-400,0 refused: 1e-400 is not 0, but a double holds it only as 0\n"},
      {"--delay 1e-400", "--delay 1e-400 refused: 1e-400 is not 0, but a double holds it only as 0\n"},
      {"--steer-max 1e-400", "--steer-max 1e-400 refused: 1e-400 is not 0, but a double holds it only as 0\n"},
      {"--study delay=0,1e-999", "--study delay=0,1e-999 refused: 1e-999 is not 0, but a double holds it "
                                 "only as 0\n"},
      {"--study wheelbase=1,5.0000001",
       "--study wheelbase=5.0000001 refused: the wheel base must be from 0.2 to 5 m\n"},
      {"--study steer-max=1,1e400", "--study steer-max=1e400 refused: it must be from 0.5 to 89.9 deg\n"},
      // V1 is in its range: V2 at the speeds' ratio is not
      {"--study speed=1,0.05", "--study speed=0.05 refused: V2 = 0.025 m/s, at the ratio V2/V1 = 0.5 of "
                               "the speeds, must be from 0.05 to 5 m/s\n"},
      {"--study lookahead=0.1,5", "--study lookahead= refused: only pure pursuit reads it, and the "
                                  "schemes leave it out: add pursuit to them\n"},
      {"--study stanley-gain=1,2 --schemes P,pursuit", "--study stanley-gain= refused: only Stanley "
                                                       "reads it, and the schemes leave it out: add stanley to them\n"},
  };
  // the one line, whole, from its start
  for (const Case& c : cases) expectrefused(c.args.c_str(), ("agvsim-export: " + c.line).c_str());
  // A seed is a whole number in digits, 0 to 2^53: no other text names one.
  for (const char* bad : {"9007199254740993", "9007199254740991.5", "1.00000000000000001", "1e-400", "1e-300", "1e3",
                          "+1", "18446744073709551617"}) {
    const Result r = runexport(std::string(straight) + " --noise 0.01,0 --seed " + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.err, "agvsim-export: --seed needs a whole number from 0 to 2^53 in digits\n"
                     "try 'agvsim-export --help'\n") << bad;
  }
  EXPECT_EQ(runexport(std::string(straight) + " --noise 0.01,0 --seed 9007199254740992").status, 0);
  // a range's last value within rounding of its end is the end: 0.2 + 48 x 0.1
  // is 5.000000000000001, which a wheel base up to 5 m must not exceed
  for (const char* range : {"wheelbase=0.2:5:0.1", "speed=0.15:5:0.05"}) {
    const Result r = runexport(std::string(straight) + " --schemes P --study " + range);
    EXPECT_EQ(r.status, 0) << range << ": " << r.err;
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1, 6), "5,3,2,") << range;
  }
  // a long list of constants is read whole too
  EXPECT_EQ(runexport("--path 3 --params 0." + std::string(600, '0') + ",5 --fn 1 --schemes P").out,
            runexport("--path 3 --params 0,5 --fn 1 --schemes P").out);
}

// A setting that a study varies and its own option give it twice: refused,
// for every setting the same way. Of an option of two numbers the other one
// is its own, so the studied one is left 0 there.
TEST(ExportRefusals, ASettingGivenTwiceIsRefused) {
  struct Case {
    const char* args;
    const char* line;
  } cases[] = {
      {"--study delay=0,90 --delay 50", "--study delay=LIST and --delay both give delay: give one of them"},
      {"--study wheelbase=1,2 --wheelbase 2", "--study wheelbase=LIST and --wheelbase both give wheelbase"},
      {"--study steer-max=10,20 --steer-max 30", "--study steer-max=LIST and --steer-max both give steer-max"},
      {"--study lookahead=1,2 --lookahead 1 --schemes pursuit",
       "--study lookahead=LIST and --lookahead both give lookahead"},
      {"--study noise-d=0,0.1 --noise 0.05,1",
       "--study noise-d=LIST and --noise 0.05,1 both give noise-d: give 0 for it in --noise"},
      {"--study offset-psi=0,5 --offset 0.1,2", "--study offset-psi=LIST and --offset 0.1,2 both give offset-psi"},
  };
  for (const Case& c : cases) {
    const Result r = runexport("--path 3 --params 0,5 --fn 1 " + std::string(c.args));
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err.rfind(std::string("agvsim-export: ") + c.line, 0), 0u) << c.args << ": " << r.err;
  }
  const Result fn = runexport("--path 3 --params 0,5 --fn 1 --study fn=1,2");
  EXPECT_EQ(fn.err.rfind("agvsim-export: --study fn=LIST and --fn both give fn: give one of them", 0), 0u) << fn.err;
  // the other number of the pair is the option's: sigma psi beside a study of sigma d
  const Result pair = runexport("--path 3 --params 0,5 --fn 1 --schemes P --study noise-d=0,0.01 --noise 0,1");
  EXPECT_EQ(pair.status, 0) << pair.err;
  EXPECT_NE(pair.out, runexport("--path 3 --params 0,5 --fn 1 --schemes P --study noise-d=0,0.01").out);
  // a movie of a study names the studied setting
  const Result movie = runexport("--path 3 --params 0,5 --fn 1 --study delay=0,50 --movie x.gif");
  EXPECT_EQ(movie.err.rfind("agvsim-export: --movie shows the runs of one delay value, not a list or a range", 0), 0u)
      << movie.err;
}

const char beside[] = "--path 3 --params 0,5 --fn 1 --offset 0.05,0 --schemes all";

// A perfect sensor typed out keeps every byte; one step of delay changes every
// feedback run of every mechanism and leaves the CP runs as they are.
TEST(ExportSensor, ZeroDelayKeepsTheBytesAndOneStepChangesEveryFeedbackRun) {
  const Result plain = runexport(beside);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Result zero = runexport(std::string(beside) + " --delay 0 --noise 0,0 --seed 9");
  EXPECT_EQ(zero.out, plain.out);
  EXPECT_EQ(zero.err, plain.err);
  const Result late = runexport(std::string(beside) + " --delay 5");
  ASSERT_EQ(late.status, 0) << late.err;
  for (int agv = 1; agv <= 3; ++agv) {
    for (int m = 0; m <= 6; ++m) {
      const std::vector<std::string> p = row(plain.out, agv, m), l = row(late.out, agv, m);
      ASSERT_FALSE(p.empty() || l.empty()) << agv << "," << m;
      if (m < 2)
        EXPECT_EQ(l, p) << "CP run " << agv << "," << m;
      else
        EXPECT_NE(l[6], p[6]) << "rms d of " << agv << "," << m;  // rms_d
    }
  }
}

// the samples of d of the 2DW1C's 'P' run on the straight line beside it, as (t, d).
std::vector<std::pair<double, double>> deviation2dw1c(const std::string& opts) {
  const std::string file = testing::TempDir() + "settings_samples_" + std::to_string(getpid()) + ".csv";
  const Result r = runexport(std::string("--path 3 --params 0,5 --fn 1 --offset 0.05,0 --schemes P --samples ") +
                             file + " " + opts);
  EXPECT_EQ(r.status, 0) << opts << ": " << r.err;
  std::vector<std::pair<double, double>> td;
  const std::vector<std::string> ls = lines(slurp(file));
  std::remove(file.c_str());
  if (ls.empty()) return td;
  const std::vector<std::string> head = fields(ls[0]);
  size_t it = 0, id = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == "t") it = i;
    if (head[i] == "d") id = i;
  }
  for (size_t k = 1; k < ls.size(); ++k) {
    const std::vector<std::string> f = fields(ls[k]);
    if (f.size() > id && f[0] == "1" && f[1] == "2") td.push_back({std::atof(f[it].c_str()), std::atof(f[id].c_str())});
  }
  return td;
}

// largest |d| of samples with t in [t0, t1).
double peak(const std::vector<std::pair<double, double>>& td, double t0, double t1) {
  double p = 0.0;
  for (const auto& x : td)
    if (x.first >= t0 && x.first < t1) p = std::fmax(p, std::fabs(x.second));
  return p;
}

// The delay at which the linearised 2DW1C loop under its PI law loses its
// phase margin: L(s) = (s + KI)(Kth s + Kd V1) / s^3 with the gains of fn,
// tau_c = (pi + arg L(j wc)) / wc at the crossover |L(j wc)| = 1 [s].
double predictedcriticaldelay(double fn) {
  const double W = 2 * M_PI * fn, a = W / 4;
  const double Kth = 2 * W + a, KdV = (2 * a + W) * W / 2, KI = W * W * a / KdV;
  auto L = [&](double w) {
    const std::complex<double> s(0.0, w);
    return (s + KI) * (Kth * s + KdV) / (s * s * s);
  };
  double lo = 1e-3 * W, hi = 1e3 * W;
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(lo * hi);
    (std::abs(L(mid)) > 1.0 ? lo : hi) = mid;
  }
  return (M_PI + std::arg(L(lo))) / lo;
}

// The 2DW1C under P beside a straight line: no overshoot without delay, an
// overshoot that grows with the delay, and an oscillation that stops decaying
// within 15 % of the delay the linearised loop predicts.
TEST(ExportSensor, DelayErodesTheMarginAsTheLinearisedLoopPredicts) {
  const double predicted = predictedcriticaldelay(1.0);
  EXPECT_NEAR(predicted, 0.0889, 0.0005);  // the value docs/theory.md derives
  // The slow root of the integral action keeps d on its side of the line at
  // small delays; the overshoot appears as the pair of fast roots swings.
  double lastOvershoot = 0.0;
  for (int ms : {0, 40, 70, 80, 85}) {
    const auto td = deviation2dw1c("--delay " + std::to_string(ms));
    ASSERT_GT(td.size(), 90u) << ms;
    double overshoot = 0.0;  // the deepest d on the other side of the line
    for (const auto& x : td) overshoot = std::fmax(overshoot, -x.second);
    if (ms < 80)
      EXPECT_LT(overshoot, 1e-4) << ms << " ms: no overshoot";
    else
      EXPECT_GT(overshoot, 2 * lastOvershoot + 1e-4) << ms << " ms: the overshoot grows";
    lastOvershoot = overshoot;
  }
  // the first delay (5 ms apart) whose oscillation is no smaller from 3 to 4 s than from 1 to 2 s
  int critical = -1;
  for (int ms = 50; ms <= 150 && critical < 0; ms += 5) {
    const auto td = deviation2dw1c("--delay " + std::to_string(ms));
    if (peak(td, 3.0, 4.0) >= peak(td, 1.0, 2.0) || td.back().first < 4.0) critical = ms;
  }
  ASSERT_GT(critical, 0);
  EXPECT_NEAR(critical / 1000.0, predicted, 0.15 * predicted) << "simulated " << critical << " ms";
}

// The noise: the same bytes at any thread count and for the same seed, another
// seed other rows; the CP runs untouched; rms d grows with sigma_d, and at the
// same noise a lower fn gives a smaller rms d on the straight line.
TEST(ExportSensor, NoiseIsReproducibleAndTradesAgainstFn) {
  const std::string samples = testing::TempDir() + "settings_noise_" + std::to_string(getpid());
  const std::string noisy = std::string(beside) + " --noise 0.01,0.5 --seed 3 --samples " + samples;
  const Result one = runexport(noisy + "1.csv --threads 1");
  const Result many = runexport(noisy + "8.csv --threads 8");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(slurp(samples + "8.csv"), slurp(samples + "1.csv"));
  std::remove((samples + "1.csv").c_str());
  std::remove((samples + "8.csv").c_str());
  const Result plain = runexport(beside);
  const Result other = runexport(std::string(beside) + " --noise 0.01,0.5 --seed 4");
  for (int agv = 1; agv <= 3; ++agv) {
    EXPECT_EQ(row(one.out, agv, 0), row(plain.out, agv, 0));
    EXPECT_EQ(row(one.out, agv, 1), row(plain.out, agv, 1));
    for (int m = 2; m <= 6; ++m) EXPECT_NE(row(other.out, agv, m), row(one.out, agv, m)) << agv << "," << m;
  }
  auto rms = [](const std::string& opts, int agv) {
    const Result r = runexport(std::string("--path 3 --params 0,5 --schemes P ") + opts);
    EXPECT_EQ(r.status, 0) << opts << ": " << r.err;
    const std::vector<std::string> f = row(r.out, agv, 2);
    return f.size() > 6 ? std::atof(f[6].c_str()) : NAN;
  };
  for (int agv = 1; agv <= 3; ++agv) {
    double last = 0.0;
    for (const char* sd : {"0.002", "0.005", "0.01"}) {
      const double r = rms(std::string("--fn 1 --noise ") + sd + ",0", agv);
      EXPECT_GT(r, last) << "AGV " << agv << " sigma_d " << sd;
      last = r;
    }
    EXPECT_LT(rms("--fn 0.5 --noise 0.005,0", agv), rms("--fn 2 --noise 0.005,0", agv)) << "AGV " << agv;
  }
}

// the table rows (no comments, no header) of out whose first field is value,
// that field taken off; all rows when value is empty.
std::vector<std::string> block(const std::string& out, const std::string& value) {
  std::vector<std::string> rows;
  bool header = false;
  for (const std::string& l : lines(out)) {
    if (l.empty() || l[0] == '#') continue;
    if (!header) {
      header = true;
      continue;
    }
    if (value.empty()) rows.push_back(l);
    else if (l.rfind(value + ",", 0) == 0) rows.push_back(l.substr(value.size() + 1));
  }
  return rows;
}

// the '# gains' lines of out.
std::vector<std::string> gainslines(const std::string& out) {
  std::vector<std::string> g;
  for (const std::string& l : lines(out))
    if (l.rfind("# gains", 0) == 0) g.push_back(l);
  return g;
}

// --study fn=LIST is --fn LIST; the other names take the one fn of --fn.
TEST(ExportStudy, NamesListsAndTheOneFn) {
  const Result byFn = runexport("--path 3 --params 0,5 --fn 0.5,1");
  const Result byStudy = runexport("--path 3 --params 0,5 --study fn=0.5,1");
  ASSERT_EQ(byFn.status, 0) << byFn.err;
  EXPECT_EQ(byStudy.out, byFn.out);
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"--fn 1 --study speed", "--study needs NAME=LIST, NAME one of fn delay noise-d noise-psi lookahead"},
      {"--fn 1 --study mass=1,2", "--study needs NAME=LIST"},
      {"--fn 1 --study fn=1,2", "--study fn=LIST and --fn both give fn"},
      {"--fn 1,2 --study delay=0,5 --study seed=1", "a grid has two settings: --fn LIST and two --study are three"},
      {"--fn 1 --study delay=0 --study delay=5", "--study names delay twice: a grid has two different settings"},
      {"--study fn=1 --study fn=2", "--study names fn twice"},
      {"--fn 1 --study delay=0 --study seed=1 --study speed=1", "--study given three times"},
      {"--fn 1 --noise 0.01,0 --study seed=0:999:1 --study delay=0:500:5",
       "a grid has at most 100000 values in all, not 1000 x 101"},
      {"--study delay=0,5", "--path and --fn are required"},
      {"--fn 1 --study delay=10:0:5", "--study delay=a:b:c needs finite a <= b"},
      {"--fn 1 --study delay=x", "--study delay= needs a number"},
  };
  for (const Case& c : cases) {
    const Result r = runexport(std::string("--path 3 --params 0,5 ") + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
  }
  // every value is checked before the first is computed, with the setting's own rule
  struct Refused {
    const char* study;
    const char* named;
  } refused[] = {
      {"delay=0,7", "--study delay=7 refused: the delay must be a multiple of the 5 ms step"},
      {"noise-d=0,-1", "--study noise-d=-1 refused: a standard deviation must not be negative"},
      {"wheelbase=1,9", "--study wheelbase=9 refused: the wheel base must be from 0.2 to 5 m"},
      {"speed=1,0.01", "--study speed=0.01 refused: each speed must be from 0.05 to 5 m/s"},
      {"steer-max=10,95", "--study steer-max=95 refused: it must be from 0.5 to 89.9 deg"},
      {"offset-d=0,0.7", "--study offset-d=0.7 refused: |d0| must be at most 0.5 m"},
      {"lookahead=1,0 --schemes pursuit", "--study lookahead=0 refused: it must be a number above 0"},
  };
  for (const Refused& c : refused) {
    const Result r = runexport(std::string(straight) + " --study " + c.study);
    EXPECT_EQ(r.status, 2) << c.study;
    EXPECT_EQ(r.out, "") << c.study;
    EXPECT_EQ(lines(r.err).size(), 1u) << c.study << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.study << ": " << r.err;
  }
}

// Each value of a study over any setting gives the rows (and the gains) of the
// one run with that setting given as its option; the table and the samples
// lead with the setting's column.
TEST(ExportStudy, EachValueIsTheRunWithThatSetting) {
  struct Case {
    const char* study;   // NAME=A,B
    const char* value;   // B as the table prints it
    const char* option;  // the options of B alone
  } cases[] = {
      {"delay=0,40", "40", "--delay 40"},
      {"noise-d=0,0.01", "0.01", "--noise 0.01,0"},
      {"noise-psi=0,0.5", "0.5", "--noise 0,0.5"},
      {"lookahead=0.2,0.6", "0.6", "--lookahead 0.6"},
      {"stanley-gain=1,4", "4", "--stanley-gain 4"},
      {"offset-d=0,0.05", "0.05", "--offset 0.05,0"},
      {"offset-psi=0,5", "5", "--offset 0,5"},
      {"steer-max=10,20", "20", "--steer-max 20"},
      {"steer-rate-max=60,90", "90", "--steer-rate-max 90"},
      {"wheelbase=1,2", "2", "--wheelbase 2"},
      {"speed=1,2", "2", "--speeds 2,1"},
  };
  const std::string common = "--path 1 --params 0.2,4,1 --fn 1 --schemes all";
  for (const Case& c : cases) {
    const Result study = runexport(common + " --study " + c.study);
    const Result one = runexport(common + " " + c.option);
    ASSERT_EQ(study.status, 0) << c.study << ": " << study.err;
    ASSERT_EQ(one.status, 0) << c.option << ": " << one.err;
    const std::string name = std::string(c.study).substr(0, std::string(c.study).find('='));
    EXPECT_NE(study.out.find("\n" + name + ",agv,mode,count,"), std::string::npos) << c.study;
    const std::vector<std::string> rows = block(study.out, c.value);
    EXPECT_EQ(rows.size(), 21u) << c.study;
    EXPECT_EQ(rows, block(one.out, "")) << c.study;
    ASSERT_EQ(gainslines(study.out).size(), 2u) << c.study;
    EXPECT_EQ(gainslines(study.out)[1], gainslines(one.out)[0]) << c.study;
  }
}

// A study's bytes do not depend on the workers: one whose values share the
// pool (the delay) and one whose values go one by one (the wheel base).
TEST(ExportStudy, TheSameBytesAtAnyThreadCount) {
  const std::string file = testing::TempDir() + "settings_study_" + std::to_string(getpid());
  for (const char* study : {"delay=0:60:20", "wheelbase=0.5,1,2"}) {
    const std::string args = std::string(beside) + " --noise 0.005,0.2 --study " + study + " --samples " + file;
    const Result one = runexport(args + "1.csv --threads 1");
    const Result many = runexport(args + "8.csv --threads 8");
    ASSERT_EQ(one.status, 0) << study << ": " << one.err;
    EXPECT_EQ(many.out, one.out) << study;
    EXPECT_EQ(many.err, one.err) << study;
    const std::string samples = slurp(file + "1.csv");
    EXPECT_EQ(slurp(file + "8.csv"), samples) << study;
    const std::string name = std::string(study).substr(0, std::string(study).find('='));
    EXPECT_EQ(samples.rfind(name + ",agv,mode,k,t,", 0), 0u) << study;
    std::remove((file + "1.csv").c_str());
    std::remove((file + "8.csv").c_str());
  }
}

// A grid of two settings is the one-setting studies it is made of: for each
// value of the first, the study of the second, row for row, with the first's
// column added before and the same '# gains' lines. The first may be fn (--fn
// LIST), a run's own setting or a global one, and the second either; the
// samples lead with both columns, and the bytes are those of any thread count.
TEST(ExportGrid, IsTheStudiesItIsMadeOf) {
  struct First {
    std::string value;  // as the table prints it
    std::string alone;  // the options of the study of the second at that value
  };
  struct Case {
    const char* grid;    // the grid's options
    const char* first;   // the first setting's name
    std::vector<First> firsts;
    const char* second;  // the second setting's name
  } cases[] = {
      {"--offset 0.01,0 --fn 0.5,1 --study delay=0,60", "fn",
       {{"0.5", "--offset 0.01,0 --fn 0.5 --study delay=0,60"}, {"1", "--offset 0.01,0 --fn 1 --study delay=0,60"}},
       "delay"},
      {"--offset 0.01,0 --fn 1 --study speed=0.5,1 --study delay=0,60", "speed",  // V2 at its ratio to V1
       {{"0.5", "--offset 0.01,0 --fn 1 --speeds 0.5,0.25 --study delay=0,60"},
        {"1", "--offset 0.01,0 --fn 1 --study delay=0,60"}},
       "delay"},
      // a study of d0 is its only giver: no --offset beside it (psi0 0 either way)
      {"--fn 1 --study delay=0,60 --study offset-d=0.02,0.05 --offset 0,0", "delay",
       {{"0", "--fn 1 --study offset-d=0.02,0.05 --offset 0,0"},
        {"60", "--fn 1 --delay 60 --study offset-d=0.02,0.05 --offset 0,0"}},
       "offset-d"},
  };
  const std::string common = "--path 3 --params 0,5 --schemes P,pursuit ";
  const std::string file = testing::TempDir() + "settings_grid_" + std::to_string(getpid());
  for (const Case& c : cases) {
    const Result grid = runexport(common + c.grid + " --samples " + file + "1.csv --threads 1");
    ASSERT_EQ(grid.status, 0) << c.grid << ": " << grid.err;
    EXPECT_NE(grid.out.find(std::string("\n") + c.first + "," + c.second + ",agv,mode,count,"), std::string::npos)
        << c.grid;
    std::vector<std::string> gains;
    for (const First& x : c.firsts) {
      const Result one = runexport(common + x.alone);
      ASSERT_EQ(one.status, 0) << x.alone << ": " << one.err;
      EXPECT_EQ(block(grid.out, x.value), block(one.out, "")) << c.grid << " at " << x.value;
      for (const std::string& g : gainslines(one.out)) gains.push_back(g);
    }
    EXPECT_EQ(gainslines(grid.out), gains) << c.grid;
    const Result many = runexport(common + c.grid + " --samples " + file + "8.csv --threads 8");
    EXPECT_EQ(many.out, grid.out) << c.grid;
    const std::string samples = slurp(file + "1.csv");
    EXPECT_EQ(slurp(file + "8.csv"), samples) << c.grid;
    EXPECT_EQ(samples.rfind(std::string(c.first) + "," + c.second + ",agv,mode,k,t,", 0), 0u) << c.grid;
    std::remove((file + "1.csv").c_str());
    std::remove((file + "8.csv").c_str());
  }
}

}  // namespace
